-- The category "Hint": places in a level that the hint button points at, a hidden object
-- as a rule (the hint search takes the first enabled, placed one of the current level).
BEGIN TRANSACTION;
INSERT INTO _Categories VALUES ('Hint', 0, 0, '_Template_Hint', '_Instance_Hint');
CREATE TABLE '_Template_Hint' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"NormalSize" BLOB,"Q2DEnabled" INTEGER);
INSERT INTO _Template_Hint VALUES ('hint', 'Hint',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  X'00000000000000000000000000000000', 1);

-- hall_intro: the first visit's intro also gives the player the hint button, before its
-- tutorial note (which waits until it is closed).
UPDATE _Scripts_Statements SET StatementContent =
  '000000d2-5c00-4000-8000-000000000000;000000d4-5c00-4000-8000-000000000000;000000d3-5c00-4000-8000-000000000000'
  WHERE StatementGUID = X'D1000000005C00408000000000000000';
INSERT INTO _Scripts_Statements VALUES (X'D0000000005C00408000000000000000', X'D4000000005C00408000000000000000', 'Action',
  'SetHint visible=true enabled=true');
COMMIT;
