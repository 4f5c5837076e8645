-- Rough corners of the rooms:
-- - the dust room: 83000000-0000-4000-8000-000000000628, dust_bar_full, the caught bar full
--   (paint/dust_bar_full, 300 by 30) at the bar's place (362, 108), depth 5, hidden; the win
--   shows it where the game's own bar was (the game takes its bar away when it finishes).
BEGIN TRANSACTION;
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'00000083000000408000000000000628', 'decoration', 'dust_bar_full', 'room_magicdust', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000B5430000D8420000A0400000803F',
  'paint/dust_bar_full', 0, 0, X'000096430000F0410000000000000000', '', 255, X'000096430000F0410000000000000000', 0);
COMMIT;
