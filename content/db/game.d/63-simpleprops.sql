-- Coloured quads and containers of the demo's levels: in the hall the desk close-up's
-- group (the close-up picture and the shade that dims the hall behind it), hidden until the
-- close-up opens.
BEGIN TRANSACTION;

ALTER TABLE _Instance_Decoration ADD COLUMN "Container" BLOB;

CREATE TABLE '_Instance_Quad' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"NormalSize" BLOB,"Colour" TEXT,"BaseOpacity" INTEGER,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Container" BLOB);
CREATE INDEX _Instance_Quad__Level ON _Instance_Quad ( _Level );

-- 63000000-0000-4000-8000-000000000002, the whole screen at depth 99, just under the desk
-- close-up (depth 100), black at alpha 160; a member of the close-up group.
INSERT INTO _Instance_Quad VALUES (X'00000063000000408000000000000002', 'shade', 'hall_closeup_shade', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000000000000000000000C6420000803F',
  X'00008044000040440000000000000000', '0.0.0.160', 255, 1, 0, X'00000063000000408000000000000003');

CREATE TABLE '_Instance_Container' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Entities" TEXT,"EntityStateVisible" TEXT,"EntityStateEnabled" TEXT);
CREATE INDEX _Instance_Container__Level ON _Instance_Container ( _Level );

-- 63000000-0000-4000-8000-000000000003, the desk close-up's group: hidden and disabled
-- until the close-up opens; then both members show and the close-up takes clicks.
INSERT INTO _Instance_Container VALUES (X'00000063000000408000000000000003', 'group', 'hall_closeup_group', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  0, 0, 'de300000-0000-4000-8000-00000000000a;63000000-0000-4000-8000-000000000002;', '1;1;', '1;0;');
UPDATE _Instance_Decoration SET Container = X'00000063000000408000000000000003' WHERE Name = 'hall_closeup';

COMMIT;
