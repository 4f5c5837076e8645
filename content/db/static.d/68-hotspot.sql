-- The category "HotSpot": places that want items dropped on them (the lock of the hall's
-- door wants the key). A hotspot lists the Guids of the items it wants in ItemsToBeFeeded
-- and of those already placed in ItemsAlreadyFeeded (";" between them); HotSpotFeeded is
-- set once every wanted item is placed. Click and refusal messages name a text Guid, or
-- "text;x;y;tail" for a window at a place.
BEGIN TRANSACTION;
INSERT INTO _Categories VALUES ('HotSpot', 0, 0, '_Template_HotSpot', '_Instance_HotSpot');
CREATE TABLE '_Template_HotSpot' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"Q2DInputSize" BLOB,"Q2DEnabled" INTEGER,"ItemsToBeFeeded" TEXT,"ItemsAlreadyFeeded" TEXT,"HotSpotFeeded" INTEGER,"Q2DTargetScreen" TEXT,"UseParticle" INTEGER,"UseMouseInParticle" INTEGER,"MessageOnClick" TEXT,"MessageOnClickEasy" TEXT,"DontUseOnClickMessage" INTEGER,"MessageOnWrongPlaced" TEXT,"DontUseWrongPlacedMessage" INTEGER,"PopUpMessage" TEXT);
-- An enabled 32 by 32 spot at the origin that wants nothing yet.
INSERT INTO _Template_HotSpot VALUES ('lock', 'Lock', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F', X'00000042000000420000000000000000', 1, '', '', 0, '', 0, 0, '', '', 1, '', 1, '');
COMMIT;
