-- The columns that the inventory reads from a found hidden object or mini-game item, added
-- after every fragment that fills these tables by position: each item's scene picture
-- serves as its pictogram and its big picture; none glows.

BEGIN TRANSACTION;
ALTER TABLE _Instance_HiddenObject ADD COLUMN "Q2DItemPictoGraphics" TEXT;
ALTER TABLE _Instance_HiddenObject ADD COLUMN "Q2DItemBigGraphics" TEXT;
ALTER TABLE _Instance_HiddenObject ADD COLUMN "Q2DItemGlowGraphics" TEXT;
ALTER TABLE _Instance_HiddenObject ADD COLUMN "GlowOffset" BLOB;
UPDATE _Instance_HiddenObject SET Q2DItemPictoGraphics = Q2DGraphics, Q2DItemBigGraphics = Q2DGraphics,
  Q2DItemGlowGraphics = '', GlowOffset = X'00000000000000000000000000000000';

ALTER TABLE _Instance_HOItem ADD COLUMN "Q2DItemPictoGraphics" TEXT;
ALTER TABLE _Instance_HOItem ADD COLUMN "Q2DItemBigGraphics" TEXT;
ALTER TABLE _Instance_HOItem ADD COLUMN "Q2DItemGlowGraphics" TEXT;
ALTER TABLE _Instance_HOItem ADD COLUMN "GlowOffset" BLOB;
UPDATE _Instance_HOItem SET Q2DItemPictoGraphics = Q2DGraphics, Q2DItemBigGraphics = Q2DGraphics,
  Q2DItemGlowGraphics = '', GlowOffset = X'00000000000000000000000000000000';
COMMIT;
