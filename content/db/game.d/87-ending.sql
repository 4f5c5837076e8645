-- The trigger that marks the game finished when the credits start with every game of the
-- study completed (its scripts: db/static.d/87-ending.sql). It repeats on every start of the
-- credits; a world made before it was added never gets it.

BEGIN TRANSACTION;

-- credits_finish (88e00000-0000-4000-8000-000000000001)
INSERT INTO _Instance_Trigger VALUES (X'0000E088000000408000000000000001', 'credits_finish', 'credits', '', 1, 0,
  X'0000C088000000408000000000000000', X'0000C088000000408000000000000020', X'0000D088000000408000000000000000', X'0000D08800000040800000000000000F', '', '');

COMMIT;
