-- The hall's own hidden object: de300000-0000-4000-8000-000000000066, a book on the floor
-- at (180, 600), depth 5, 96 by 64, that shuffles away from the cursor (its size's own
-- distance) and walks back when the cursor has gone.

BEGIN TRANSACTION;

CREATE TABLE '_Instance_HiddenObject' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB,"Q2DInputClickMask" TEXT,"BaseOpacity" INTEGER,"NormalSize" BLOB,"Draggable" INTEGER,"Coward" INTEGER,"CowardDistance" INTEGER,"Link" BLOB);
CREATE INDEX _Instance_HiddenObject__Level ON _Instance_HiddenObject ( _Level );

INSERT INTO _Instance_HiddenObject VALUES (X'000030DE000000408000000000000066', 'object', 'hall_shy_book', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000003443000016440000A0400000803F',
  'scene/study_book', 1, 1, X'0000C042000080420000000000000000', 'scene/study_book', 255, X'0000C042000080420000000000000000', 0, 1, 0,
  X'00000000000000000000000000000000');

COMMIT;
