-- Switch spots (lead to another level, Q2DTargetScreen) and zoom spots (lead to a closer
-- view, ToContainer) with their templates.
BEGIN TRANSACTION;

INSERT INTO _Categories VALUES ('SwitchSpot', 0, 0, '_Template_SwitchSpot', '_Instance_SwitchSpot');
INSERT INTO _Categories VALUES ('ZoomSpot',   0, 0, '_Template_ZoomSpot',   '_Instance_ZoomSpot');

CREATE TABLE '_Template_SwitchSpot' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB,"NormalSize" BLOB,"Q2DTargetScreen" TEXT);
INSERT INTO _Template_SwitchSpot VALUES ('switchspot', 'Switch spot',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  '', 0, 1, X'00000000000000000000000000000000', X'00000000000000000000000000000000', '');

CREATE TABLE '_Template_ZoomSpot' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB,"NormalSize" BLOB,"Q2DTargetScreen" TEXT,"ToContainer" BLOB);
INSERT INTO _Template_ZoomSpot VALUES ('zoomspot', 'Zoom spot',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  '', 0, 1, X'00000000000000000000000000000000', X'00000000000000000000000000000000', '', NULL);

-- The desk's close-up opens and closes with the mouse. Script Guids
-- "000069NN-5c00-4000-8000-000000000000". The desk's zoom spot is
-- 69000000-0000-4000-8000-000000000001, the close-up's way out ...-000000000003 and the
-- close-up's group 63000000-0000-4000-8000-000000000003.
-- The close-up does not turn back halfway: a hide while it opens, or a show while it closes,
-- is not carried out. So each click only ever meets a close-up that stands still: the way out
-- takes clicks only once the close-up is open (the shade catches the clicks on the hall until
-- then), and the desk only once it is closed again. The waits are a little longer than the
-- close-up's one second of game time.
-- desk_closeup_opens: the desk's zoom spot is clicked
INSERT INTO _Scripts_Conditions VALUES (X'10690000005C00408000000000000000', X'11690000005C00408000000000000000', 'Atom',
  'IsClicked entity=69000000-0000-4000-8000-000000000001');
-- desk_closeup_opens: the group shows (the close-up grows out of the desk, the shade dims
-- the hall and catches its clicks); once the close-up is open, the group takes the clicks
INSERT INTO _Scripts_Statements VALUES (X'20690000005C00408000000000000000', X'21690000005C00408000000000000000', 'List',
  '00006922-5c00-4000-8000-000000000000;00006923-5c00-4000-8000-000000000000;00006924-5c00-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'20690000005C00408000000000000000', X'22690000005C00408000000000000000', 'Action',
  'SetVisible entity=63000000-0000-4000-8000-000000000003');
INSERT INTO _Scripts_Statements VALUES (X'20690000005C00408000000000000000', X'23690000005C00408000000000000000', 'Action',
  'Wait time=1.1');
INSERT INTO _Scripts_Statements VALUES (X'20690000005C00408000000000000000', X'24690000005C00408000000000000000', 'Action',
  'SetEnable entity=63000000-0000-4000-8000-000000000003 state=true');
-- desk_closeup_closes: the way out over the open close-up is clicked
INSERT INTO _Scripts_Conditions VALUES (X'30690000005C00408000000000000000', X'31690000005C00408000000000000000', 'Atom',
  'IsClicked entity=69000000-0000-4000-8000-000000000003');
-- desk_closeup_closes: the desk and the way out stop taking clicks, the group hides (the
-- close-up shrinks back into the desk, the shade goes); once the close-up is closed, the
-- desk takes clicks again
INSERT INTO _Scripts_Statements VALUES (X'40690000005C00408000000000000000', X'41690000005C00408000000000000000', 'List',
  '00006942-5c00-4000-8000-000000000000;00006943-5c00-4000-8000-000000000000;00006944-5c00-4000-8000-000000000000;00006945-5c00-4000-8000-000000000000;00006946-5c00-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'40690000005C00408000000000000000', X'42690000005C00408000000000000000', 'Action',
  'SetEnable entity=69000000-0000-4000-8000-000000000001 state=false');
INSERT INTO _Scripts_Statements VALUES (X'40690000005C00408000000000000000', X'43690000005C00408000000000000000', 'Action',
  'SetEnable entity=63000000-0000-4000-8000-000000000003 state=false');
INSERT INTO _Scripts_Statements VALUES (X'40690000005C00408000000000000000', X'44690000005C00408000000000000000', 'Action',
  'SetHidden entity=63000000-0000-4000-8000-000000000003');
INSERT INTO _Scripts_Statements VALUES (X'40690000005C00408000000000000000', X'45690000005C00408000000000000000', 'Action',
  'Wait time=1.1');
INSERT INTO _Scripts_Statements VALUES (X'40690000005C00408000000000000000', X'46690000005C00408000000000000000', 'Action',
  'SetEnable entity=69000000-0000-4000-8000-000000000001 state=true');

COMMIT;
