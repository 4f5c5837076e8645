-- The desk close-up belongs to the hall's close-up group (a container, with the shade that
-- dims the hall behind it).
BEGIN TRANSACTION;
ALTER TABLE _Template_Closeup ADD COLUMN "Container" BLOB;
COMMIT;
-- A quad may take clicks over its input size (none by default).
BEGIN TRANSACTION;
ALTER TABLE _Template_Quad ADD COLUMN "Q2DInputSize" BLOB;
UPDATE _Template_Quad SET Q2DInputSize = X'00000000000000000000000000000000';
COMMIT;
