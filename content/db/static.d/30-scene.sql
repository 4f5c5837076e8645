-- The scene's columns on the templates, so that instances made from them carry a model,
-- visibility and input state (empty until the template says otherwise).
BEGIN TRANSACTION;
ALTER TABLE _Template_Item ADD COLUMN "Q2DGraphics" TEXT;
ALTER TABLE _Template_Item ADD COLUMN "Q2DVisible" INTEGER;
ALTER TABLE _Template_Item ADD COLUMN "Q2DEnabled" INTEGER;
ALTER TABLE _Template_Decoration ADD COLUMN "Q2DGraphics" TEXT;
ALTER TABLE _Template_Decoration ADD COLUMN "Q2DVisible" INTEGER;
ALTER TABLE _Template_Decoration ADD COLUMN "Q2DEnabled" INTEGER;
COMMIT;
