-- The saved game's global attributes (one row, one column per attribute). Every new game
-- starts in the hard mode, the demo's own. The start mode lets the options screen switch
-- between the easy and the hard mode for the rest of the game; either mode gets the hall's
-- tutorial note and the hint button, easy mode the easy click texts where a hotspot has them.

BEGIN TRANSACTION;

CREATE TABLE '_Globals' ( "StartMode" TEXT, "GameMode" TEXT);
INSERT INTO _Globals VALUES ('HardMode', 'HardMode');

COMMIT;
