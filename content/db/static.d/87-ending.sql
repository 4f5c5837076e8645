-- The demo's ending: when the study starts with every one of its fifteen games completed (won
-- or skipped), the player says a closing line, the main menu is told the game is finished
-- (its "play" then offers to start the tale again) and the credits roll.
-- The ending runs in the statement list of the study's clock seal (db/static.d/86-study-
-- marks.sql), a trigger that repeats on every start of the study and that every saved world
-- holds, also one saved before the ending was added: a new trigger row would reach only
-- worlds made from this template. Once the game is finished the menu no longer offers
-- "Continue", so the study is not entered again in that world.
-- Guids: condition block 87c00000-0000-4000-8000-000000000000 (its And root ...-0010 over
-- the atoms ...-0001 to ...-000f), statements 87d00000-0000-4000-8000-0000000000NN in the
-- clock seal's statement block; blobs in Windows layout.
BEGIN TRANSACTION;

-- Every game of the study completed.
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C087000000408000000000000010', 'And',
  '87c00000-0000-4000-8000-000000000001;87c00000-0000-4000-8000-000000000002;87c00000-0000-4000-8000-000000000003;87c00000-0000-4000-8000-000000000004;87c00000-0000-4000-8000-000000000005;87c00000-0000-4000-8000-000000000006;87c00000-0000-4000-8000-000000000007;87c00000-0000-4000-8000-000000000008;87c00000-0000-4000-8000-000000000009;87c00000-0000-4000-8000-00000000000a;87c00000-0000-4000-8000-00000000000b;87c00000-0000-4000-8000-00000000000c;87c00000-0000-4000-8000-00000000000d;87c00000-0000-4000-8000-00000000000e;87c00000-0000-4000-8000-00000000000f');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C087000000408000000000000001', 'Atom', 'ConditionMiniGameFinished minigame=hiddenScene');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C087000000408000000000000002', 'Atom', 'ConditionMiniGameFinished minigame=interimSoup');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C087000000408000000000000003', 'Atom', 'ConditionMiniGameFinished minigame=invisibleItems');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C087000000408000000000000004', 'Atom', 'ConditionMiniGameFinished minigame=shake');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C087000000408000000000000005', 'Atom', 'ConditionMiniGameFinished minigame=micro');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C087000000408000000000000006', 'Atom', 'ConditionMiniGameFinished minigame=script');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C087000000408000000000000007', 'Atom', 'ConditionMiniGameFinished minigame=drag');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C087000000408000000000000008', 'Atom', 'ConditionMiniGameFinished minigame=painting');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C087000000408000000000000009', 'Atom', 'ConditionMiniGameFinished minigame=magicDust');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C08700000040800000000000000A', 'Atom', 'ConditionMiniGameFinished minigame=puzzleBlocksBase');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C08700000040800000000000000B', 'Atom', 'ConditionMiniGameFinished minigame=lightPuzzleBlocks');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C08700000040800000000000000C', 'Atom', 'ConditionMiniGameFinished minigame=lock');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C08700000040800000000000000D', 'Atom', 'ConditionMiniGameFinished minigame=mahjong');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C08700000040800000000000000E', 'Atom', 'ConditionMiniGameFinished minigame=sequence');
INSERT INTO _Scripts_Conditions VALUES (X'0000C087000000408000000000000000', X'0000C08700000040800000000000000F', 'Atom', 'ConditionMiniGameFinished minigame=clock');

-- The ending, in the clock seal's block: if every game is completed, the closing line (the
-- sequence waits until the player has closed it), the menu's finished state, the credits.
-- Each step is an if of its own in the seal's list (a list under an if would not run
-- step by step); the three share one condition row, which comes before the if rows that
-- take the tree it holds.
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000001', 'Condition',
  '87c00000-0000-4000-8000-000000000010;87c00000-0000-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000002', 'If',
  '87d00000-0000-4000-8000-000000000001;87d00000-0000-4000-8000-000000000005');
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000003', 'If',
  '87d00000-0000-4000-8000-000000000001;87d00000-0000-4000-8000-000000000006');
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000004', 'If',
  '87d00000-0000-4000-8000-000000000001;87d00000-0000-4000-8000-000000000007');
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000005', 'Action',
  'ShowMessage id=7e578700-0000-4000-8000-000000000001');
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000006', 'Action',
  'SetMenu');
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000007', 'Action',
  'SwitchScreen target=credits');
-- The clock seal's list goes on to the ending once its seal is shown.
UPDATE _Scripts_Statements
  SET StatementContent = StatementContent || ';87d00000-0000-4000-8000-000000000002;87d00000-0000-4000-8000-000000000003;87d00000-0000-4000-8000-000000000004'
  WHERE StatementGUID = X'0000D0860000004080000000000000FF';

COMMIT;
