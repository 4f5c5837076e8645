-- The desk close-up belongs to the hall's close-up group (a container, with the shade that
-- dims the hall behind it).
BEGIN TRANSACTION;
ALTER TABLE _Template_Closeup ADD COLUMN "Container" BLOB;
COMMIT;
