-- The demo's particle effects and its video: sparkles over the menu's title and the talking
-- character playing once beside the menu, and dust motes drifting through the hall.
-- Link is the Guid of an entity the effect follows; all zero for none.
BEGIN TRANSACTION;

CREATE TABLE '_Instance_Particle' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"PTC" TEXT,"Repeat" INTEGER,"EmitterPositionMode" INTEGER,"Link" BLOB,"Q2DVisible" INTEGER);
CREATE INDEX _Instance_Particle__Level ON _Instance_Particle ( _Level );
-- de600000-0000-4000-8000-000000000001, sparkles at the end of the menu's title (690, 135),
-- depth 30, repeating
INSERT INTO _Instance_Particle VALUES (X'000060DE000000408000000000000001', 'sparkle', 'menu_sparkle', 'menu_final', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000802C44000007430000F0410000803F',
  'sparkle/sparkle.mpt', 1, 0, X'00000000000000000000000000000000', 1);
-- de600000-0000-4000-8000-000000000002, dust motes in the middle of the hall (512, 330),
-- depth 20
INSERT INTO _Instance_Particle VALUES (X'000060DE000000408000000000000002', 'dust_motes', 'hall_dust_motes', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F00000000000000440000A5430000A0410000803F',
  'dust_motes/dust_motes.mpt', 1, 0, X'00000000000000000000000000000000', 1);

CREATE TABLE '_Instance_Video' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"VideoFiles" TEXT,"NormalSize" BLOB,"Q2DVisible" INTEGER);
CREATE INDEX _Instance_Video__Level ON _Instance_Video ( _Level );
-- de600000-0000-4000-8000-000000000003, the talking character at (60, 470), 256 by 256,
-- depth 10, played once
INSERT INTO _Instance_Video VALUES (X'000060DE000000408000000000000003', 'talker', 'menu_talker', 'menu_final', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F00000000000070420000EB43000020410000803F',
  'talker.ogv', X'00008043000080430000000000000000', 1);

COMMIT;
