-- The inventory: the columns of the items that the inventory manager reads (pictures, the
-- shown name as a text id, the glow's offset and an optional hint), and the world table
-- "_Inventory" of the carried items, empty at the start of a game.

BEGIN TRANSACTION;

ALTER TABLE _Instance_Item ADD COLUMN "Q2DItemPictoGraphics" TEXT;
ALTER TABLE _Instance_Item ADD COLUMN "Q2DItemBigGraphics" TEXT;
ALTER TABLE _Instance_Item ADD COLUMN "Q2DItemGlowGraphics" TEXT;
ALTER TABLE _Instance_Item ADD COLUMN "NormalName" TEXT;
ALTER TABLE _Instance_Item ADD COLUMN "NameInMiniGame" TEXT;
ALTER TABLE _Instance_Item ADD COLUMN "GlowOffset" BLOB;
ALTER TABLE _Instance_Item ADD COLUMN "HintMsg" TEXT;

-- The key shows a smaller picture of itself in the inventory bar (its scene picture, 64
-- pixels wide, would touch the bar's rim), the book its scene picture; their names are texts
-- 7e570073-0000-4000-8000-000000000001 and ...-000000000002 of texts.xml.
UPDATE _Instance_Item SET Q2DItemPictoGraphics = 'scene/hall_key_picto', Q2DItemBigGraphics = 'scene/hall_key', Q2DItemGlowGraphics = '', NormalName = '7e570073-0000-4000-8000-000000000001', NameInMiniGame = '', GlowOffset = X'00000000000000000000000000000000', HintMsg = '' WHERE Name = 'hall_key';
UPDATE _Instance_Item SET Q2DItemPictoGraphics = 'scene/study_book', Q2DItemBigGraphics = 'scene/study_book', Q2DItemGlowGraphics = '', NormalName = '7e570073-0000-4000-8000-000000000002', NameInMiniGame = '', GlowOffset = X'00000000000000000000000000000000', HintMsg = '' WHERE Name = 'study_book';

CREATE TABLE '_Inventory' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"NormalName" TEXT,"Q2DItemPictoGraphics" TEXT);

COMMIT;
