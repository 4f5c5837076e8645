-- Particle effects and play-once videos of the demo's levels: two categories whose entities
-- show an effect (PTC names the effect file below "particles:"; the effect is its file name
-- without folder and extension) or a clip (VideoFiles, played from
-- "video:<name>/<name>.ogv" at NormalSize).
BEGIN TRANSACTION;

INSERT INTO _Categories VALUES ('Particle', 0, 0, '_Template_Particle', '_Instance_Particle');
INSERT INTO _Categories VALUES ('Video',    0, 0, '_Template_Video',    '_Instance_Video');

CREATE TABLE '_Template_Particle' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"PTC" TEXT,"Repeat" INTEGER,"EmitterPositionMode" INTEGER,"Q2DVisible" INTEGER);
INSERT INTO _Template_Particle VALUES ('sparkle',    'Sparkle',    X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F', 'sparkle/sparkle.mpt',       0, 0, 1);
INSERT INTO _Template_Particle VALUES ('dust_motes', 'Dust motes', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F', 'dust_motes/dust_motes.mpt', 1, 0, 1);

CREATE TABLE '_Template_Video' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"VideoFiles" TEXT,"NormalSize" BLOB,"Q2DVisible" INTEGER);
INSERT INTO _Template_Video VALUES ('talker', 'Talker', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F', 'talker.ogv', X'00008043000080430000000000000000', 1);

COMMIT;
