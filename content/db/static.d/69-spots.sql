-- Switch spots (lead to another level, Q2DTargetScreen) and zoom spots (lead to a closer
-- view, ToContainer) with their templates. A container reaches only members loaded before
-- it, so the "Container" row is replaced once more and stays the last category.
BEGIN TRANSACTION;

INSERT INTO _Categories VALUES ('SwitchSpot', 0, 0, '_Template_SwitchSpot', '_Instance_SwitchSpot');
INSERT INTO _Categories VALUES ('ZoomSpot',   0, 0, '_Template_ZoomSpot',   '_Instance_ZoomSpot');
INSERT INTO _Categories VALUES ('Container',  0, 0, '_Template_Container',  '_Instance_Container');

CREATE TABLE '_Template_SwitchSpot' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB,"NormalSize" BLOB,"Q2DTargetScreen" TEXT);
INSERT INTO _Template_SwitchSpot VALUES ('switchspot', 'Switch spot',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  '', 0, 1, X'00000000000000000000000000000000', X'00000000000000000000000000000000', '');

CREATE TABLE '_Template_ZoomSpot' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB,"NormalSize" BLOB,"Q2DTargetScreen" TEXT,"ToContainer" BLOB);
INSERT INTO _Template_ZoomSpot VALUES ('zoomspot', 'Zoom spot',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  '', 0, 1, X'00000000000000000000000000000000', X'00000000000000000000000000000000', '', NULL);

COMMIT;
