-- Rough corners of the rooms:
-- - the dust room: 83000000-0000-4000-8000-000000000628, dust_bar_full, the caught bar full
--   (paint/dust_bar_full, 300 by 30) at the bar's place (362, 108), depth 5, hidden; the win
--   shows it where the game's own bar was (the game takes its bar away when it finishes);
--   83000000-0000-4000-8000-000000000701, dust_howto: how to play (7e578300-0000-4000-8000-
--   000000000007) centred in a 600 by 28 box at (212, 652), below the field and clear of the
--   jar's place, depth 50; the win hides it, as the painting's.
BEGIN TRANSACTION;
INSERT INTO _Instance_Text (Guid, Id, Name, _Level, _Layers, Transform, NormalSize, Colour, TextGuid, Font, Q2DItemRotation, Q2DVisible, Container, BaseOpacity) VALUES (X'00000083000000408000000000000701', 'label', 'dust_howto', 'room_magicdust', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000544300002344000048420000803F',
  X'000016440000E0410000000000000000', '200.208.255.255', X'0083577E000000408000000000000007', 'demo_sans_16', 0.0, 1,
  X'00000000000000000000000000000000', 255);
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'00000083000000408000000000000628', 'decoration', 'dust_bar_full', 'room_magicdust', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000B5430000D8420000A0400000803F',
  'paint/dust_bar_full', 0, 0, X'000096430000F0410000000000000000', '', 255, X'000096430000F0410000000000000000', 0);
COMMIT;
