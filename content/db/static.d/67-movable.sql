-- Movables and counter views. A movable (the hall's drawer) opens and closes when clicked:
-- it slides in 0.3 s between Q2DMovableStartPosition (closed) and Q2DMovableEndPosition
-- (open), x and y of 4 floats; PositionStart holds the state (1 = closed). A counter view
-- shows a story counter (Counter: its Guid) as a label and value/maximum centred on its
-- Transform, in the font Font, until the counter is full.
BEGIN TRANSACTION;

INSERT INTO _Categories VALUES ('Movable',     0, 0, '_Template_Movable',     '_Instance_Movable');
INSERT INTO _Categories VALUES ('CounterView', 0, 0, '_Template_CounterView', '_Instance_CounterView');

CREATE TABLE '_Template_Movable' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"PositionStart" INTEGER,"Q2DGraphicsEnd" TEXT);
INSERT INTO _Template_Movable VALUES ('drawer', 'Drawer',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  '', 1, 1, 1, '');

CREATE TABLE '_Template_CounterView' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"Q2DVisible" INTEGER,"Font" TEXT);
INSERT INTO _Template_CounterView VALUES ('counter_view', 'Counter view',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  1, 'demo_sans_16');

-- The counter view's label: the Guid text of a line in the texts table.
ALTER TABLE _Template_CounterView ADD COLUMN "CounterText" TEXT;

COMMIT;
