-- Hotspots of the demo's levels: the lock of the hall's door, which wants the key.
BEGIN TRANSACTION;

CREATE TABLE '_Instance_HotSpot' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"Q2DInputSize" BLOB,"Q2DEnabled" INTEGER,"ItemsToBeFeeded" TEXT,"ItemsAlreadyFeeded" TEXT,"HotSpotFeeded" INTEGER,"Q2DTargetScreen" TEXT,"UseParticle" INTEGER,"UseMouseInParticle" INTEGER,"MessageOnClick" TEXT,"MessageOnClickEasy" TEXT,"DontUseOnClickMessage" INTEGER,"MessageOnWrongPlaced" TEXT,"DontUseWrongPlacedMessage" INTEGER,"PopUpMessage" TEXT);
CREATE INDEX _Instance_HotSpot__Level ON _Instance_HotSpot ( _Level );

-- 68000000-0000-4000-8000-000000000001, a 24 by 24 lock at (783, 333), centred on the knob
-- that the door's picture draws at (795, 345) (the door spans (700, 220) to (820, 460)),
-- depth 6, just in front of the door; it
-- wants the key (de300000-0000-4000-8000-000000000004). It has no picture: dragging an item
-- shows and hides nothing, and its clicks and refusals open no window.
INSERT INTO _Instance_HotSpot VALUES (X'00000068000000408000000000000001', 'lock', 'hall_lock', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000C043440080A6430000C0400000803F',
  X'0000C0410000C0410000000000000000', 1, 'de300000-0000-4000-8000-000000000004', '', 0, '', 0, 0, '', '', 1, '', 1, '');

COMMIT;
