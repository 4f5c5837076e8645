-- The game's localisation name: the texts manager takes the value of the last row of
-- "_System_Variables" (column VariableValue).

BEGIN TRANSACTION;

CREATE TABLE IF NOT EXISTS '_System_Variables' ( "VariableValue" TEXT);
INSERT INTO _System_Variables SELECT 'english' WHERE NOT EXISTS (SELECT 1 FROM _System_Variables WHERE VariableValue = 'english');

COMMIT;
