-- The painting and magic-dust rooms: the category "Button" (scene buttons: pictures for
-- normal, hover, pressed and disabled, a caption, a click sound; ButtonType "Skip" charges
-- before it takes clicks and keeps the charge reached in SkipValue) and the rooms' scripts:
-- each room starts its game on the first visit, shows a reward and hides its skip button
-- when the game is won, and finishes the game when the charged skip button is clicked.
-- Script Guids read "000000NN-5c83-4000-8000-000000000000".
BEGIN TRANSACTION;

INSERT INTO _Categories VALUES ('Button', 0, 0, '_Template_Button', '_Instance_Button');
CREATE TABLE '_Template_Button' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB,"Q2DGraphics" TEXT,"Q2DOverGraphics" TEXT,"Q2DClickedGraphics" TEXT,"Q2DDisabledGraphics" TEXT,"ButtonType" TEXT,"SkipValue" INTEGER,"NormalName" TEXT,"Font" TEXT,"Sound" TEXT);
-- A shown, enabled button without pictures at the origin.
INSERT INTO _Template_Button VALUES ('button', 'Button', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F', 1, 1, X'00000000000000000000000000000000', '', '', '', '', '', 0, '', '', '');

-- paint_start: the first visit starts the painting
INSERT INTO _Scripts_Conditions VALUES (X'10000000835C00408000000000000000', X'11000000835C00408000000000000000', 'Atom',
  'LevelStarted levelname=room_painting');
-- paint_won: the picture is whole: the ribbon shows, the skip button goes
INSERT INTO _Scripts_Conditions VALUES (X'20000000835C00408000000000000000', X'21000000835C00408000000000000000', 'Atom',
  'MiniGameFinished gamename=painting');
-- paint_skip: the charged skip button finishes the painting
INSERT INTO _Scripts_Conditions VALUES (X'30000000835C00408000000000000000', X'31000000835C00408000000000000000', 'Atom',
  'IsClicked entity=83000000-0000-4000-8000-000000000504');
-- dust_start: the first visit starts the magic dust
INSERT INTO _Scripts_Conditions VALUES (X'40000000835C00408000000000000000', X'41000000835C00408000000000000000', 'Atom',
  'LevelStarted levelname=room_magicdust');
-- dust_won: the dust is caught: the reward shows, the skip button goes
INSERT INTO _Scripts_Conditions VALUES (X'50000000835C00408000000000000000', X'51000000835C00408000000000000000', 'Atom',
  'MiniGameFinished gamename=magicDust');
-- dust_skip: the charged skip button finishes the magic dust
INSERT INTO _Scripts_Conditions VALUES (X'60000000835C00408000000000000000', X'61000000835C00408000000000000000', 'Atom',
  'IsClicked entity=83000000-0000-4000-8000-000000000627');

-- paint_start: the first visit starts the painting
INSERT INTO _Scripts_Statements VALUES (X'18000000835C00408000000000000000', X'19000000835C00408000000000000000', 'List',
  '0000001a-5c83-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'18000000835C00408000000000000000', X'1A000000835C00408000000000000000', 'Action',
  'StartMiniGame gamename=painting');
-- paint_won: the picture is whole: the ribbon shows, the skip button goes
INSERT INTO _Scripts_Statements VALUES (X'28000000835C00408000000000000000', X'29000000835C00408000000000000000', 'List',
  '0000002a-5c83-4000-8000-000000000000;0000002b-5c83-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'28000000835C00408000000000000000', X'2A000000835C00408000000000000000', 'Action',
  'SetVisible entity=83000000-0000-4000-8000-000000000501');
INSERT INTO _Scripts_Statements VALUES (X'28000000835C00408000000000000000', X'2B000000835C00408000000000000000', 'Action',
  'SetHidden entity=83000000-0000-4000-8000-000000000504');
-- paint_skip: the charged skip button finishes the painting
INSERT INTO _Scripts_Statements VALUES (X'38000000835C00408000000000000000', X'39000000835C00408000000000000000', 'List',
  '0000003a-5c83-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'38000000835C00408000000000000000', X'3A000000835C00408000000000000000', 'Action',
  'FinishMiniGame gamename=painting');
-- dust_start: the first visit starts the magic dust
INSERT INTO _Scripts_Statements VALUES (X'48000000835C00408000000000000000', X'49000000835C00408000000000000000', 'List',
  '0000004a-5c83-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'48000000835C00408000000000000000', X'4A000000835C00408000000000000000', 'Action',
  'StartMiniGame gamename=magicDust');
-- dust_won: the dust is caught: the reward shows, the skip button goes
INSERT INTO _Scripts_Statements VALUES (X'58000000835C00408000000000000000', X'59000000835C00408000000000000000', 'List',
  '0000005a-5c83-4000-8000-000000000000;0000005b-5c83-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'58000000835C00408000000000000000', X'5A000000835C00408000000000000000', 'Action',
  'SetVisible entity=83000000-0000-4000-8000-000000000624');
INSERT INTO _Scripts_Statements VALUES (X'58000000835C00408000000000000000', X'5B000000835C00408000000000000000', 'Action',
  'SetHidden entity=83000000-0000-4000-8000-000000000627');
-- dust_skip: the charged skip button finishes the magic dust
INSERT INTO _Scripts_Statements VALUES (X'68000000835C00408000000000000000', X'69000000835C00408000000000000000', 'List',
  '0000006a-5c83-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'68000000835C00408000000000000000', X'6A000000835C00408000000000000000', 'Action',
  'FinishMiniGame gamename=magicDust');

COMMIT;
