-- Categories load in the order of their rows. A container reaches only members loaded
-- before it, so "Container" goes behind every other category: replacing its row moves it
-- to the end. Fragments that add categories come before this one.
BEGIN TRANSACTION;
INSERT INTO _Categories VALUES ('Container', 0, 0, '_Template_Container', '_Instance_Container');
COMMIT;
