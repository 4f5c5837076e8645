-- The category "HiddenObject": objects of a hidden-object scene (clicks go to the level's
-- hidden-object game). Coward objects (Coward, CowardDistance in pixels, 0 for the size's
-- own distance) run from the cursor; Draggable objects fly home when dropped; Link names a
-- movable that must be open for the object to show.
BEGIN TRANSACTION;
INSERT INTO _Categories VALUES ('HiddenObject', 0, 0, '_Template_HiddenObject', '_Instance_HiddenObject');
CREATE TABLE '_Template_HiddenObject' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB,"Q2DInputClickMask" TEXT,"BaseOpacity" INTEGER,"NormalSize" BLOB,"Draggable" INTEGER,"Coward" INTEGER,"CowardDistance" INTEGER,"Link" BLOB);
-- A shown, enabled, still object at the origin without a picture.
INSERT INTO _Template_HiddenObject VALUES ('object', 'Object', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F', '', 1, 1, X'00000000000000000000000000000000', '', 255, X'00000000000000000000000000000000', 0, 0, 0, X'00000000000000000000000000000000');
COMMIT;

-- The columns that the inventory reads from a found item (its pictures and the glow's
-- offset), empty on the template.
BEGIN TRANSACTION;
ALTER TABLE _Template_HiddenObject ADD COLUMN "Q2DItemPictoGraphics" TEXT DEFAULT '';
ALTER TABLE _Template_HiddenObject ADD COLUMN "Q2DItemBigGraphics" TEXT DEFAULT '';
ALTER TABLE _Template_HiddenObject ADD COLUMN "Q2DItemGlowGraphics" TEXT DEFAULT '';
ALTER TABLE _Template_HiddenObject ADD COLUMN "GlowOffset" BLOB DEFAULT X'00000000000000000000000000000000';
COMMIT;
