-- The categories "Quad" (plain coloured rectangles: backdrops, tints) and "Container"
-- (groups of entities shown, hidden, enabled and disabled together). Both come after the
-- categories of their members: a container gives its members their state when it is
-- activated, and only members already loaded get it then.
-- A quad reads its box (Transform, NormalSize), its colour ("r.g.b.a", 0 to 255 each,
-- empty for opaque black), BaseOpacity (what a fade left behind), Q2DVisible, Q2DEnabled
-- and may itself belong to a container. A container lists its members' Guids in Entities
-- (";" after each) and their own visibility and enabled state, "1" or "0" each, in
-- EntityStateVisible and EntityStateEnabled.
BEGIN TRANSACTION;
INSERT INTO _Categories VALUES ('Quad',      0, 0, '_Template_Quad',      '_Instance_Quad');
INSERT INTO _Categories VALUES ('Container', 0, 0, '_Template_Container', '_Instance_Container');
CREATE TABLE '_Template_Quad' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"NormalSize" BLOB,"Colour" TEXT,"BaseOpacity" INTEGER,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Container" BLOB);
-- A shown black rectangle of 100 by 100 at the origin, depth 1.
INSERT INTO _Template_Quad VALUES ('shade', 'Shade', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000000000000000000000803F0000803F', X'0000C8420000C8420000000000000000', '0.0.0.255', 255, 1, 0, X'00000000000000000000000000000000');
CREATE TABLE '_Template_Container' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Entities" TEXT,"EntityStateVisible" TEXT,"EntityStateEnabled" TEXT);
-- A shown, enabled, empty group at the origin.
INSERT INTO _Template_Container VALUES ('group', 'Group', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F', 1, 1, '', '', '');
-- Decorations may belong to a container.
ALTER TABLE _Template_Decoration ADD COLUMN "Container" BLOB;
COMMIT;
