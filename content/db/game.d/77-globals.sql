-- The saved game's global attributes (one row, one column per attribute). Every new game
-- starts in the hard mode, the demo's own: the hall's talker greets the player and the
-- tutorial note shows. The start mode lets the options screen switch between the easy and
-- the hard mode for the rest of the game.

BEGIN TRANSACTION;

CREATE TABLE '_Globals' ( "StartMode" TEXT, "GameMode" TEXT);
INSERT INTO _Globals VALUES ('HardMode', 'HardMode');

COMMIT;
