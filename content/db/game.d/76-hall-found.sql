-- The hall's found counter, once full: the counter view leaves the scene when its counter
-- reaches the maximum, so the story shows this line in its place, 7e57e000-0000-4000-8000-
-- 000000000003, "Found:  2/2" (7e570000-0000-4000-8000-000000000005) centred in a 200 by 24
-- box at (787, 25), depth 100, in the counter's font and colour, so that its first letter
-- stands on the counter's (the counter sets its line as if it read " 20/20"); hidden until
-- all is found.
BEGIN TRANSACTION;

INSERT INTO _Instance_Text VALUES (X'00E0577E000000408000000000000003', 'label', 'hall_found_all', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000C044440000C8410000C8420000803F',
  X'000048430000C0410000000000000000', '40.30.20.255', X'0000577E000000408000000000000005', 'demo_sans_16', 0.0, 0,
  X'00000000000000000000000000000000', 255);

COMMIT;
