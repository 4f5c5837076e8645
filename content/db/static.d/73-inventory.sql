-- The inventory's item columns on the item template, so that items made from it carry
-- them (empty until the template says otherwise).
BEGIN TRANSACTION;
ALTER TABLE _Template_Item ADD COLUMN "Q2DItemPictoGraphics" TEXT;
ALTER TABLE _Template_Item ADD COLUMN "Q2DItemBigGraphics" TEXT;
ALTER TABLE _Template_Item ADD COLUMN "Q2DItemGlowGraphics" TEXT;
ALTER TABLE _Template_Item ADD COLUMN "NormalName" TEXT;
ALTER TABLE _Template_Item ADD COLUMN "NameInMiniGame" TEXT;
ALTER TABLE _Template_Item ADD COLUMN "GlowOffset" BLOB;
ALTER TABLE _Template_Item ADD COLUMN "HintMsg" TEXT;
COMMIT;
