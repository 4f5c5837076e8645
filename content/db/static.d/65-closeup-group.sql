-- The desk close-up belongs to the hall's close-up group (a container, with the shade that
-- dims the hall behind it). A container reaches only members loaded before it, so the
-- "Container" category moves behind every other: the row is replaced, and with it its place.
BEGIN TRANSACTION;
INSERT INTO _Categories VALUES ('Container', 0, 0, '_Template_Container', '_Instance_Container');
ALTER TABLE _Template_Closeup ADD COLUMN "Container" BLOB;
COMMIT;
