-- The demo's ending: when the study starts with every one of its fifteen games completed (won
-- or skipped), the player says a closing line and the credits roll; once they roll, the main
-- menu is told the game is finished (its "play" then offers to start the tale again).
-- The closing line and the switch to the credits run in the statement list of the study's
-- clock seal (db/static.d/86-study-marks.sql), a trigger that repeats on every start of the
-- study and that every saved world holds, also one saved before the ending was added.
-- The game is marked finished by a trigger of the credits level (db/game.d/87-ending.sql),
-- not in the study: a switch whose save the disk refuses is held, the player staying in the
-- study, and a mark made before it would be saved with the next save while the credits never
-- rolled; the menu would then offer no way back into the study, and the ending would be lost.
-- Unmarked, the study plays the ending again at its next start. Once the game is finished
-- the menu no longer offers "Continue", so the study is not entered again in that world.
-- Guids: condition block 87c00000-0000-4000-8000-000000000000 (its And root ...-0010 over
-- the atoms ...-0001 to ...-000f), statements 87d00000-0000-4000-8000-0000000000NN in the
-- clock seal's statement block; the credits' trigger 88e00000-0000-4000-8000-000000000001,
-- its condition block 88c00000-...-0000 (the And root ...-0020 over the atoms ...-0001 to
-- ...-0010) and statement block 88d00000-...-0000; blobs in Windows layout.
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
-- sequence waits until the player has closed it), then the credits.
-- Each step is an if of its own in the seal's list (a list under an if would not run
-- step by step); the two share one condition row, which comes before the if rows that
-- take the tree it holds.
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000001', 'Condition',
  '87c00000-0000-4000-8000-000000000010;87c00000-0000-4000-8000-000000000000');
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000002', 'If',
  '87d00000-0000-4000-8000-000000000001;87d00000-0000-4000-8000-000000000005');
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000004', 'If',
  '87d00000-0000-4000-8000-000000000001;87d00000-0000-4000-8000-000000000007');
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000005', 'Action',
  'ShowMessage id=7e578700-0000-4000-8000-000000000001');
INSERT INTO _Scripts_Statements VALUES (X'0000D0860000004080000000000000F0', X'0000D087000000408000000000000007', 'Action',
  'SwitchScreen target=credits');
-- The clock seal's list goes on to the ending once its seal is shown.
UPDATE _Scripts_Statements
  SET StatementContent = StatementContent || ';87d00000-0000-4000-8000-000000000002;87d00000-0000-4000-8000-000000000004'
  WHERE StatementGUID = X'0000D0860000004080000000000000FF';

-- credits_finish: the credits start with every game of the study completed (they roll as the
-- ending, or from the menu after an ending whose switch to them was held): the menu is told
-- the game is finished.

INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000020', 'And',
  '88c00000-0000-4000-8000-000000000001;88c00000-0000-4000-8000-000000000002;88c00000-0000-4000-8000-000000000003;88c00000-0000-4000-8000-000000000004;88c00000-0000-4000-8000-000000000005;88c00000-0000-4000-8000-000000000006;88c00000-0000-4000-8000-000000000007;88c00000-0000-4000-8000-000000000008;88c00000-0000-4000-8000-000000000009;88c00000-0000-4000-8000-00000000000a;88c00000-0000-4000-8000-00000000000b;88c00000-0000-4000-8000-00000000000c;88c00000-0000-4000-8000-00000000000d;88c00000-0000-4000-8000-00000000000e;88c00000-0000-4000-8000-00000000000f;88c00000-0000-4000-8000-000000000010');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000001', 'Atom', 'LevelStarted levelname=credits');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000002', 'Atom', 'ConditionMiniGameFinished minigame=hiddenScene');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000003', 'Atom', 'ConditionMiniGameFinished minigame=interimSoup');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000004', 'Atom', 'ConditionMiniGameFinished minigame=invisibleItems');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000005', 'Atom', 'ConditionMiniGameFinished minigame=shake');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000006', 'Atom', 'ConditionMiniGameFinished minigame=micro');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000007', 'Atom', 'ConditionMiniGameFinished minigame=script');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000008', 'Atom', 'ConditionMiniGameFinished minigame=drag');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000009', 'Atom', 'ConditionMiniGameFinished minigame=painting');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C08800000040800000000000000A', 'Atom', 'ConditionMiniGameFinished minigame=magicDust');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C08800000040800000000000000B', 'Atom', 'ConditionMiniGameFinished minigame=puzzleBlocksBase');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C08800000040800000000000000C', 'Atom', 'ConditionMiniGameFinished minigame=lightPuzzleBlocks');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C08800000040800000000000000D', 'Atom', 'ConditionMiniGameFinished minigame=lock');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C08800000040800000000000000E', 'Atom', 'ConditionMiniGameFinished minigame=mahjong');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C08800000040800000000000000F', 'Atom', 'ConditionMiniGameFinished minigame=sequence');
INSERT INTO _Scripts_Conditions VALUES (X'0000C088000000408000000000000000', X'0000C088000000408000000000000010', 'Atom', 'ConditionMiniGameFinished minigame=clock');
INSERT INTO _Scripts_Statements VALUES (X'0000D088000000408000000000000000', X'0000D08800000040800000000000000F', 'List',
  '88d00000-0000-4000-8000-000000000001');
INSERT INTO _Scripts_Statements VALUES (X'0000D088000000408000000000000000', X'0000D088000000408000000000000001', 'Action',
  'SetMenu');

COMMIT;
