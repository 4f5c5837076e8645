-- The levels manager's columns of "_Instance_Levels": Name (the level's key in the manager,
-- written equal to Id), EnterCount (visits so far, counted once the loading screen has
-- gone; a level entered with 0 announces its first visit), Textures (";"-separated
-- interface textures "levels/<level>/<name>" preloaded on entering; none here) and
-- Q2DEnabled (kept from load to save). Rows added later may leave them out: a row
-- without a Name is known by its Id, and a missing count reads as 0.

BEGIN TRANSACTION;

ALTER TABLE _Instance_Levels ADD COLUMN "Name" TEXT;
ALTER TABLE _Instance_Levels ADD COLUMN "EnterCount" INTEGER DEFAULT 0;
ALTER TABLE _Instance_Levels ADD COLUMN "Textures" TEXT;
ALTER TABLE _Instance_Levels ADD COLUMN "Q2DEnabled" INTEGER DEFAULT 0;
UPDATE _Instance_Levels SET Name = Id, EnterCount = 0, Q2DEnabled = 0;

COMMIT;
