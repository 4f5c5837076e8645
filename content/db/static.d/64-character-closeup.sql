-- Characters and close-ups. A character plays one of its looping clips at a time:
-- VideoNames, VideoFiles ("<video type>\<file>" below "video:") and VideoTiming (running
-- times in seconds) are parallel ";"-separated lists, DefaultVideo names the clip shown at
-- activation and DefaultColor tints every clip. A close-up grows from its start rectangle
-- (Transform, NormalSize x and y) to its end rectangle (TransformEnd, NormalSize z and w)
-- when shown, zooming the level's entity named "background" with it.
-- The hall's talker speaks when clicked: script Guids "000064NN-5c00-4000-8000-000000000000".
BEGIN TRANSACTION;

INSERT INTO _Categories VALUES ('Character', 0, 0, '_Template_Character', '_Instance_Character');
INSERT INTO _Categories VALUES ('Closeup',   0, 0, '_Template_Closeup',   '_Instance_Closeup');

CREATE TABLE '_Template_Character' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"VideoNames" TEXT,"VideoFiles" TEXT,"VideoTiming" TEXT,"DefaultVideo" TEXT,"DefaultColor" BLOB,"NormalSize" BLOB,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB);
INSERT INTO _Template_Character VALUES ('talker', 'Talker',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  'idle;talk', 'talker\idle.ogv;talker\talker.ogv', '0;2', 'idle', X'0000803F0000803F0000803F0000803F',
  X'00008043000080430000000000000000', 1, 1, X'00008043000080430000000000000000');

CREATE TABLE '_Template_Closeup' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"TransformEnd" BLOB,"Q2DGraphics" TEXT,"NormalSize" BLOB,"Q2DVisible" INTEGER);
INSERT INTO _Template_Closeup VALUES ('closeup', 'Close-up',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  '', X'00000000000000000000000000000000', 0);

-- talker_talks: the talker (de640000-0000-4000-8000-000000000001) is clicked
INSERT INTO _Scripts_Conditions VALUES (X'10640000005C00408000000000000000', X'11640000005C00408000000000000000', 'Atom',
  'IsClicked entity=de640000-0000-4000-8000-000000000001');
-- talker_talks: the talk clip with a cross-fade, back to idle after its running time, and
-- the talker's line in an NPC window with its tail towards the talker
INSERT INTO _Scripts_Statements VALUES (X'20640000005C00408000000000000000', X'21640000005C00408000000000000000', 'List',
  '00006422-5c00-4000-8000-000000000000;00006423-5c00-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'20640000005C00408000000000000000', X'22640000005C00408000000000000000', 'Action',
  'StartCharacterVideo character=de640000-0000-4000-8000-000000000001 video=talk faded=true');
INSERT INTO _Scripts_Statements VALUES (X'20640000005C00408000000000000000', X'23640000005C00408000000000000000', 'Action',
  'ShowMessage id=7e570105-0000-4000-8000-000000000001 tail=leftbottom category=talker');

COMMIT;
