-- Rough corners of the rooms (db/game.d/89-room-corners.sql):
-- - the painting, once whole (won or skipped), no longer tells how to pick up its pieces:
--   paint_won hides the line (83000000-0000-4000-8000-000000000700);
-- - the dust room's win shows the caught bar full (83000000-0000-4000-8000-000000000628)
--   and hides the line of how to play (83000000-0000-4000-8000-000000000701);
-- - the garden keeps the inventory bar it played with once its items are all found (the game
--   turns the parts bar on as it finishes): its finish statements turn it back to the
--   secondary bar until the player leaves.
BEGIN TRANSACTION;
UPDATE _Scripts_Statements SET StatementContent = '0000002a-5c83-4000-8000-000000000000;0000002b-5c83-4000-8000-000000000000;0000002c-5c83-4000-8000-000000000000'
  WHERE StatementGUID = X'29000000835C00408000000000000000';
INSERT INTO _Scripts_Statements VALUES (X'28000000835C00408000000000000000', X'2C000000835C00408000000000000000', 'Action',
  'SetHidden entity=83000000-0000-4000-8000-000000000700');
UPDATE _Scripts_Statements SET StatementContent = '0000005a-5c83-4000-8000-000000000000;0000005b-5c83-4000-8000-000000000000;0000005c-5c83-4000-8000-000000000000;0000005d-5c83-4000-8000-000000000000'
  WHERE StatementGUID = X'59000000835C00408000000000000000';
INSERT INTO _Scripts_Statements VALUES (X'58000000835C00408000000000000000', X'5C000000835C00408000000000000000', 'Action',
  'SetVisible entity=83000000-0000-4000-8000-000000000628');
INSERT INTO _Scripts_Statements VALUES (X'58000000835C00408000000000000000', X'5D000000835C00408000000000000000', 'Action',
  'SetHidden entity=83000000-0000-4000-8000-000000000701');
UPDATE _Scripts_Statements SET StatementContent = StatementContent || ';81d00000-0000-4000-8000-000000000106'
  WHERE StatementGUID = X'0000D08100000040800000000000010F';
INSERT INTO _Scripts_Statements VALUES (X'0000D081000000408000000000000100', X'0000D081000000408000000000000106', 'Action',
  'SetInterface inventory=Secondary');
COMMIT;
