-- The mini-games of the world: one row per game (its class is chosen from Name, else from
-- GameType), its level(s), its state ("notstarted", "running", "completed") and the texts
-- of its name and description. The mini-games manager reads the table whole at the first
-- level load and writes GameStatus (and the games their ItemsState) back when the world
-- is saved. The demo has no game yet: the table is there, empty.

BEGIN TRANSACTION;

CREATE TABLE _Instance_MiniGame (Guid BLOB PRIMARY KEY, Name TEXT, GameType TEXT, GameStatus TEXT, GameLevel TEXT,
  NormalName TEXT, Text TEXT, Items TEXT, ItemsState TEXT);

COMMIT;
