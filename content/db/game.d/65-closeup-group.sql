-- The desk close-up (de300000-0000-4000-8000-00000000000a) in the hall's close-up group
-- (63000000-0000-4000-8000-000000000003), as it was while it was a decoration.
BEGIN TRANSACTION;
ALTER TABLE _Instance_Closeup ADD COLUMN "Container" BLOB;
UPDATE _Instance_Closeup SET Container = X'00000063000000408000000000000003' WHERE Name = 'hall_closeup';
COMMIT;
