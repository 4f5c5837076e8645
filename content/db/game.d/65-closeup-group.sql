-- The desk close-up (de300000-0000-4000-8000-00000000000a) in the hall's close-up group
-- (63000000-0000-4000-8000-000000000003), as it was while it was a decoration.
BEGIN TRANSACTION;
ALTER TABLE _Instance_Closeup ADD COLUMN "Container" BLOB;
UPDATE _Instance_Closeup SET Container = X'00000063000000408000000000000003' WHERE Name = 'hall_closeup';
COMMIT;
-- The shade (63000000-0000-4000-8000-000000000002) covers the whole screen for clicks too:
-- shown but disabled, it catches the clicks on the hall while the close-up opens, before
-- the way out takes them (a click on it is a click on nothing).
BEGIN TRANSACTION;
ALTER TABLE _Instance_Quad ADD COLUMN "Q2DInputSize" BLOB;
UPDATE _Instance_Quad SET Q2DInputSize = X'00008044000040440000000000000000' WHERE Name = 'hall_closeup_shade';
COMMIT;
