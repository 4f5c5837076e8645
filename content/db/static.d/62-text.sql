-- The category "Text": lines of the texts table ("texts.xml") placed in a level. The text
-- property reads the box (Transform, NormalSize), the colour ("r.g.b.a", 0 to 255 each),
-- the text's id (TextGuid), the font, the rotation, the visibility and an optional
-- container entity; BaseOpacity keeps what a fade left behind.
BEGIN TRANSACTION;
INSERT INTO _Categories VALUES ('Text', 0, 0, '_Template_Text', '_Instance_Text');
CREATE TABLE '_Template_Text' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB,"NormalSize" BLOB,"Colour" TEXT,"TextGuid" BLOB,"Font" TEXT,"Q2DItemRotation" REAL,"Q2DVisible" INTEGER,"Container" BLOB,"BaseOpacity" INTEGER);
-- A shown white line in the sans font, 400 by 48, at the origin; its text id is nil.
INSERT INTO _Template_Text VALUES ('label', 'Label', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F', X'0000C843000040420000000000000000', '255.255.255.255', X'00000000000000000000000000000000', 'demo_sans_16', 0.0, 1, X'00000000000000000000000000000000', 255);
COMMIT;
