-- The demo's sound scripts: the menu's music on "menu_final", the hall's ambience on
-- "demo_hall". Script Guids read "000000NN-5d00-4000-8000-000000000000" (NN in hexadecimal),
-- stored as blobs in Windows layout.
-- Each trigger repeats: it fires when the levels manager announces the start of its level,
-- asks for its sound and is armed again for the next entry. Music plays on across level
-- changes; the hall keeps the menu's music.

BEGIN TRANSACTION;

-- menu_music: the menu is entered
INSERT INTO _Scripts_Conditions VALUES (X'10000000005D00408000000000000000', X'11000000005D00408000000000000000', 'Atom',
  'LevelStarted levelname=menu_final');
-- hall_ambience: the hall is entered
INSERT INTO _Scripts_Conditions VALUES (X'20000000005D00408000000000000000', X'21000000005D00408000000000000000', 'Atom',
  'LevelStarted levelname=demo_hall');

-- menu_music: the menu's track
INSERT INTO _Scripts_Statements VALUES (X'80000000005D00408000000000000000', X'81000000005D00408000000000000000', 'List',
  '00000082-5d00-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'80000000005D00408000000000000000', X'82000000005D00408000000000000000', 'Action',
  'StartMusic sound=mainmenu');
-- hall_ambience: the hall's ambient loop
INSERT INTO _Scripts_Statements VALUES (X'90000000005D00408000000000000000', X'91000000005D00408000000000000000', 'List',
  '00000092-5d00-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'90000000005D00408000000000000000', X'92000000005D00408000000000000000', 'Action',
  'StartAmbient sound=amb_s01');

COMMIT;
