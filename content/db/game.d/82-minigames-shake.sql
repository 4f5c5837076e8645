-- The rooms of the pointer games, reached from "demo_study": "room_shake" (shake a bottle
-- over a frosted window until it clears), "room_micro" (click the microphone while the tone
-- stands high), "room_script" (the level's script plays: pull the lever) and "room_drag"
-- (carry the candle to the lamp and click it). Each room starts its game when it is
-- entered, shows a star when the game is won and has a "Skip" plaque and a door back to the
-- study. Pictures: content/scene/draw-shake.sh (folder "shakerooms").
-- Entity guids read de382000-0000-4000-8000-0000000000NN, games 6a820000-...-0000000000NN,
-- scripts 000000NN-5c82-4000-8000-000000000000; all stored as blobs in Windows layout.

BEGIN TRANSACTION;

-- The rooms; their titles show in the study's switch-spot tooltips.
INSERT INTO _Instance_Levels (Id, _Layers, Name, EnterCount, Textures, Q2DEnabled, NormalName) VALUES ('room_shake', '', 'room_shake', 0, '', 0, '7e578200-0000-4000-8000-000000000011');
INSERT INTO _Instance_Levels (Id, _Layers, Name, EnterCount, Textures, Q2DEnabled, NormalName) VALUES ('room_micro', '', 'room_micro', 0, '', 0, '7e578200-0000-4000-8000-000000000012');
INSERT INTO _Instance_Levels (Id, _Layers, Name, EnterCount, Textures, Q2DEnabled, NormalName) VALUES ('room_script', '', 'room_script', 0, '', 0, '7e578200-0000-4000-8000-000000000013');
INSERT INTO _Instance_Levels (Id, _Layers, Name, EnterCount, Textures, Q2DEnabled, NormalName) VALUES ('room_drag', '', 'room_drag', 0, '', 0, '7e578200-0000-4000-8000-000000000014');

-- The study's doors into the rooms: a labelled door of 100 by 80 always shown under each
-- switch spot, in the study's two columns of doors (86-study-marks.sql says why there).
-- de382000-0000-4000-8000-000000000001, study_door_shake: the door to room_shake at (190, 148) of 100 by 80, depth 5
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000001', 'study_door_shake', 'study_door_shake', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000003E43000014430000A0400000803F',
  'shakerooms/study_door_shake', 1, 0, X'0000C8420000A0420000000000000000', '', 255, X'0000C8420000A0420000000000000000', 0);
-- de382000-0000-4000-8000-000000000002, study_to_shake: the way to room_shake at (190, 148) of 100 by 80, depth 20
INSERT INTO _Instance_SwitchSpot (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, NormalSize, Q2DTargetScreen) VALUES (X'002038DE000000408000000000000002', 'switchspot', 'study_to_shake', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000003E43000014430000A0410000803F',
  'shakerooms/study_door_shake', 0, 1, X'0000C8420000A0420000000000000000', X'0000C8420000A0420000000000000000', 'room_shake');
-- de382000-0000-4000-8000-000000000003, study_door_micro: the door to room_micro at (705, 148) of 100 by 80, depth 5
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000003', 'study_door_micro', 'study_door_micro', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000403044000014430000A0400000803F',
  'shakerooms/study_door_micro', 1, 0, X'0000C8420000A0420000000000000000', '', 255, X'0000C8420000A0420000000000000000', 0);
-- de382000-0000-4000-8000-000000000004, study_to_micro: the way to room_micro at (705, 148) of 100 by 80, depth 20
INSERT INTO _Instance_SwitchSpot (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, NormalSize, Q2DTargetScreen) VALUES (X'002038DE000000408000000000000004', 'switchspot', 'study_to_micro', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000403044000014430000A0410000803F',
  'shakerooms/study_door_micro', 0, 1, X'0000C8420000A0420000000000000000', X'0000C8420000A0420000000000000000', 'room_micro');
-- de382000-0000-4000-8000-000000000005, study_door_script: the door to room_script at (190, 232) of 100 by 80, depth 5
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000005', 'study_door_script', 'study_door_script', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000003E43000068430000A0400000803F',
  'shakerooms/study_door_script', 1, 0, X'0000C8420000A0420000000000000000', '', 255, X'0000C8420000A0420000000000000000', 0);
-- de382000-0000-4000-8000-000000000006, study_to_script: the way to room_script at (190, 232) of 100 by 80, depth 20
INSERT INTO _Instance_SwitchSpot (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, NormalSize, Q2DTargetScreen) VALUES (X'002038DE000000408000000000000006', 'switchspot', 'study_to_script', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000003E43000068430000A0410000803F',
  'shakerooms/study_door_script', 0, 1, X'0000C8420000A0420000000000000000', X'0000C8420000A0420000000000000000', 'room_script');
-- de382000-0000-4000-8000-000000000007, study_door_drag: the door to room_drag at (705, 232) of 100 by 80, depth 5
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000007', 'study_door_drag', 'study_door_drag', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000403044000068430000A0400000803F',
  'shakerooms/study_door_drag', 1, 0, X'0000C8420000A0420000000000000000', '', 255, X'0000C8420000A0420000000000000000', 0);
-- de382000-0000-4000-8000-000000000008, study_to_drag: the way to room_drag at (705, 232) of 100 by 80, depth 20
INSERT INTO _Instance_SwitchSpot (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, NormalSize, Q2DTargetScreen) VALUES (X'002038DE000000408000000000000008', 'switchspot', 'study_to_drag', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000403044000068430000A0410000803F',
  'shakerooms/study_door_drag', 0, 1, X'0000C8420000A0420000000000000000', X'0000C8420000A0420000000000000000', 'room_drag');

-- room_shake: background, the door back to the study, the skip plaque and the prize star
-- de382000-0000-4000-8000-000000000020, shake_background: the background at (0, 0) of 0 by 0, depth 0
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000020', 'shake_background', 'shake_background', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  'shakerooms/shake_background', 1, 0, X'00000000000000000000000000000000', '', 255, X'00000000000000000000000000000000', 0);
-- de382000-0000-4000-8000-000000000021, shake_door: the door back at (20, 500) of 100 by 160, depth 5
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000021', 'shake_door', 'shake_door', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000A0410000FA430000A0400000803F',
  'shakerooms/room_door', 1, 0, X'0000C842000020430000000000000000', '', 255, X'0000C842000020430000000000000000', 0);
-- de382000-0000-4000-8000-000000000022, shake_to_study: the way to demo_study at (20, 500) of 100 by 160, depth 20
INSERT INTO _Instance_SwitchSpot (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, NormalSize, Q2DTargetScreen) VALUES (X'002038DE000000408000000000000022', 'switchspot', 'shake_to_study', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000A0410000FA430000A0410000803F',
  'shakerooms/room_door', 0, 1, X'0000C842000020430000000000000000', X'0000C842000020430000000000000000', 'demo_study');
-- de382000-0000-4000-8000-000000000023, shake_skip: the skip plaque at (884, 20) of 120 by 50, depth 5, clickable
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000023', 'shake_skip', 'shake_skip', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000005D440000A0410000A0400000803F',
  'shakerooms/skip_plaque', 1, 1, X'0000F042000048420000000000000000', '', 255, X'0000F042000048420000000000000000', 0);
-- de382000-0000-4000-8000-000000000024, shake_prize: the prize star, shown when the game is won at (720, 540) of 96 by 96, depth 30, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000024', 'shake_prize', 'shake_prize', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000003444000007440000F0410000803F',
  'shakerooms/prize_star', 0, 0, X'0000C0420000C0420000000000000000', '', 255, X'0000C0420000C0420000000000000000', 0);
-- de382000-0000-4000-8000-000000000025, shake_target: the frosted window (the target, faded in with the progress) at (362, 180) of 300 by 220, depth 10, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000025', 'shake_target', 'shake_target', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000B54300003443000020410000803F',
  'shakerooms/shake_window', 0, 0, X'0000964300005C430000000000000000', '', 255, X'0000964300005C430000000000000000', 0);
-- de382000-0000-4000-8000-000000000026, shake_item: the bottle that follows the mouse at (120, 420) of 64 by 96, depth 10
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000026', 'shake_item', 'shake_item', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000F0420000D243000020410000803F',
  'shakerooms/shake_bottle', 1, 0, X'000080420000C0420000000000000000', '', 255, X'000080420000C0420000000000000000', 0);
-- de382000-0000-4000-8000-000000000027, shake_text: the note under the window at (362, 410) of 300 by 40, depth 10, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000027', 'shake_text', 'shake_text', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000B5430000CD43000020410000803F',
  'shakerooms/shake_note', 0, 0, X'00009643000020420000000000000000', '', 255, X'00009643000020420000000000000000', 0);
-- de382000-0000-4000-8000-000000000028, shake_progress: the place of the progress bar (no picture) at (362, 470) of 300 by 30, depth 10
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000028', 'shake_progress', 'shake_progress', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000B5430000EB43000020410000803F',
  '', 1, 0, X'000096430000F0410000000000000000', '', 255, X'000096430000F0410000000000000000', 0);
-- de382000-0000-4000-8000-000000000029, shake_goal: the place of the caption (no picture) at (312, 100) of 400 by 60, depth 10
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000029', 'shake_goal', 'shake_goal', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000009C430000C842000020410000803F',
  '', 1, 0, X'0000C843000070420000000000000000', '', 255, X'0000C843000070420000000000000000', 0);

-- de382000-0000-4000-8000-00000000002a, shake_frost: the frosted window, seen until the shaking clears it, at (362, 180) of 300 by 220, depth 9
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE00000040800000000000002A', 'shake_frost', 'shake_frost', 'room_shake', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000B54300003443000010410000803F',
  'shakerooms/shake_frost', 1, 0, X'0000964300005C430000000000000000', '', 255, X'0000964300005C430000000000000000', 0);
-- room_micro: background, the door back to the study, the skip plaque and the prize star
-- de382000-0000-4000-8000-000000000040, micro_background: the background at (0, 0) of 0 by 0, depth 0
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000040', 'micro_background', 'micro_background', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  'shakerooms/micro_background', 1, 0, X'00000000000000000000000000000000', '', 255, X'00000000000000000000000000000000', 0);
-- de382000-0000-4000-8000-000000000041, micro_door: the door back at (20, 500) of 100 by 160, depth 5
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000041', 'micro_door', 'micro_door', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000A0410000FA430000A0400000803F',
  'shakerooms/room_door', 1, 0, X'0000C842000020430000000000000000', '', 255, X'0000C842000020430000000000000000', 0);
-- de382000-0000-4000-8000-000000000042, micro_to_study: the way to demo_study at (20, 500) of 100 by 160, depth 20
INSERT INTO _Instance_SwitchSpot (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, NormalSize, Q2DTargetScreen) VALUES (X'002038DE000000408000000000000042', 'switchspot', 'micro_to_study', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000A0410000FA430000A0410000803F',
  'shakerooms/room_door', 0, 1, X'0000C842000020430000000000000000', X'0000C842000020430000000000000000', 'demo_study');
-- de382000-0000-4000-8000-000000000043, micro_skip: the skip plaque at (884, 20) of 120 by 50, depth 5, clickable
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000043', 'micro_skip', 'micro_skip', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000005D440000A0410000A0400000803F',
  'shakerooms/skip_plaque', 1, 1, X'0000F042000048420000000000000000', '', 255, X'0000F042000048420000000000000000', 0);
-- de382000-0000-4000-8000-000000000044, micro_prize: the prize star, shown when the game is won at (720, 540) of 96 by 96, depth 30, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000044', 'micro_prize', 'micro_prize', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000003444000007440000F0410000803F',
  'shakerooms/prize_star', 0, 0, X'0000C0420000C0420000000000000000', '', 255, X'0000C0420000C0420000000000000000', 0);
-- de382000-0000-4000-8000-000000000045, micro_tone: the tone gauge's frame at (560, 250) of 48 by 208, depth 10
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000045', 'micro_tone', 'micro_tone', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000000C4400007A43000020410000803F',
  'shakerooms/micro_tone', 1, 0, X'00004042000050430000000000000000', '', 255, X'00004042000050430000000000000000', 0);
-- de382000-0000-4000-8000-000000000046, micro_progress_1: gauge 1's frame at (660, 300) of 48 by 108, depth 10
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000046', 'micro_progress_1', 'micro_progress_1', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000254400009643000020410000803F',
  'shakerooms/micro_gauge', 1, 0, X'000040420000D8420000000000000000', '', 255, X'000040420000D8420000000000000000', 0);
-- de382000-0000-4000-8000-000000000047, micro_progress_2: gauge 2's frame at (730, 300) of 48 by 108, depth 10
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000047', 'micro_progress_2', 'micro_progress_2', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000080364400009643000020410000803F',
  'shakerooms/micro_gauge', 1, 0, X'000040420000D8420000000000000000', '', 255, X'000040420000D8420000000000000000', 0);
-- de382000-0000-4000-8000-000000000048, micro_progress_3: gauge 3's frame at (800, 300) of 48 by 108, depth 10
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000048', 'micro_progress_3', 'micro_progress_3', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000484400009643000020410000803F',
  'shakerooms/micro_gauge', 1, 0, X'000040420000D8420000000000000000', '', 255, X'000040420000D8420000000000000000', 0);
-- de382000-0000-4000-8000-000000000049, micro_item: the microphone to click at (300, 300) of 96 by 128, depth 10, clickable
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000049', 'micro_item', 'micro_item', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000964300009643000020410000803F',
  'shakerooms/micro_mic', 1, 1, X'0000C042000000430000000000000000', '', 255, X'0000C042000000430000000000000000', 0);
-- de382000-0000-4000-8000-00000000004c, micro_full_1: gauge 1 full, shown over its frame when the game is won, at (660, 300) of 48 by 108, depth 12, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE00000040800000000000004C', 'micro_full_1', 'micro_full_1', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000254400009643000040410000803F',
  'shakerooms/micro_gauge_full', 0, 0, X'000040420000D8420000000000000000', '', 255, X'000040420000D8420000000000000000', 0);
-- de382000-0000-4000-8000-00000000004d, micro_full_2: gauge 2 full, shown over its frame when the game is won, at (730, 300) of 48 by 108, depth 12, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE00000040800000000000004D', 'micro_full_2', 'micro_full_2', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000080364400009643000040410000803F',
  'shakerooms/micro_gauge_full', 0, 0, X'000040420000D8420000000000000000', '', 255, X'000040420000D8420000000000000000', 0);
-- de382000-0000-4000-8000-00000000004e, micro_full_3: gauge 3 full, shown over its frame when the game is won, at (800, 300) of 48 by 108, depth 12, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE00000040800000000000004E', 'micro_full_3', 'micro_full_3', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000484400009643000040410000803F',
  'shakerooms/micro_gauge_full', 0, 0, X'000040420000D8420000000000000000', '', 255, X'000040420000D8420000000000000000', 0);
-- de382000-0000-4000-8000-00000000004f, micro_mic_won: the microphone as the won game leaves it (the game hides the one to click), at (300, 300) of 96 by 128, depth 10, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE00000040800000000000004F', 'micro_mic_won', 'micro_mic_won', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000964300009643000020410000803F',
  'shakerooms/micro_mic', 0, 0, X'0000C042000000430000000000000000', '', 255, X'0000C042000000430000000000000000', 0);

-- room_script: background, the door back to the study, the skip plaque and the prize star
-- de382000-0000-4000-8000-000000000060, script_background: the background at (0, 0) of 0 by 0, depth 0
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000060', 'script_background', 'script_background', 'room_script', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  'shakerooms/script_background', 1, 0, X'00000000000000000000000000000000', '', 255, X'00000000000000000000000000000000', 0);
-- de382000-0000-4000-8000-000000000061, script_door: the door back at (20, 500) of 100 by 160, depth 5
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000061', 'script_door', 'script_door', 'room_script', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000A0410000FA430000A0400000803F',
  'shakerooms/room_door', 1, 0, X'0000C842000020430000000000000000', '', 255, X'0000C842000020430000000000000000', 0);
-- de382000-0000-4000-8000-000000000062, script_to_study: the way to demo_study at (20, 500) of 100 by 160, depth 20
INSERT INTO _Instance_SwitchSpot (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, NormalSize, Q2DTargetScreen) VALUES (X'002038DE000000408000000000000062', 'switchspot', 'script_to_study', 'room_script', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000A0410000FA430000A0410000803F',
  'shakerooms/room_door', 0, 1, X'0000C842000020430000000000000000', X'0000C842000020430000000000000000', 'demo_study');
-- de382000-0000-4000-8000-000000000063, script_skip: the skip plaque at (884, 20) of 120 by 50, depth 5, clickable
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000063', 'script_skip', 'script_skip', 'room_script', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000005D440000A0410000A0400000803F',
  'shakerooms/skip_plaque', 1, 1, X'0000F042000048420000000000000000', '', 255, X'0000F042000048420000000000000000', 0);
-- de382000-0000-4000-8000-000000000064, script_prize: the prize star, shown when the game is won at (720, 540) of 96 by 96, depth 30, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000064', 'script_prize', 'script_prize', 'room_script', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000003444000007440000F0410000803F',
  'shakerooms/prize_star', 0, 0, X'0000C0420000C0420000000000000000', '', 255, X'0000C0420000C0420000000000000000', 0);
-- de382000-0000-4000-8000-000000000065, script_lever: the lever that the script waits for at (462, 280) of 100 by 160, depth 10, clickable
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000065', 'script_lever', 'script_lever', 'room_script', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000E74300008C43000020410000803F',
  'shakerooms/script_lever', 1, 1, X'0000C842000020430000000000000000', '', 255, X'0000C842000020430000000000000000', 0);

-- de382000-0000-4000-8000-000000000066, script_lever_down: the lever pulled, shown when the game is won at (462, 280) of 100 by 160, depth 10, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000066', 'script_lever_down', 'script_lever_down', 'room_script', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000E74300008C43000020410000803F',
  'shakerooms/script_lever_down', 0, 0, X'0000C842000020430000000000000000', '', 255, X'0000C842000020430000000000000000', 0);
-- de382000-0000-4000-8000-000000000067, script_howto: how to play (7e578200-0000-4000-8000-
-- 000000000038) centred in a 600 by 28 box at (212, 118), under the title, depth 50
INSERT INTO _Instance_Text (Guid, Id, Name, _Level, _Layers, Transform, NormalSize, Colour, TextGuid, Font, Q2DItemRotation, Q2DVisible, Container, BaseOpacity) VALUES (X'002038DE000000408000000000000067', 'label', 'script_howto', 'room_script', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F00000000000054430000EC42000048420000803F',
  X'000016440000E0410000000000000000', '232.217.168.255', X'0082577E000000408000000000000038', 'demo_sans_16', 0.0, 1,
  X'00000000000000000000000000000000', 255);
-- room_drag: background, the door back to the study, the skip plaque and the prize star
-- de382000-0000-4000-8000-000000000080, drag_background: the background at (0, 0) of 0 by 0, depth 0
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000080', 'drag_background', 'drag_background', 'room_drag', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F',
  'shakerooms/drag_background', 1, 0, X'00000000000000000000000000000000', '', 255, X'00000000000000000000000000000000', 0);
-- de382000-0000-4000-8000-000000000081, drag_door: the door back at (20, 500) of 100 by 160, depth 5
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000081', 'drag_door', 'drag_door', 'room_drag', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000A0410000FA430000A0400000803F',
  'shakerooms/room_door', 1, 0, X'0000C842000020430000000000000000', '', 255, X'0000C842000020430000000000000000', 0);
-- de382000-0000-4000-8000-000000000082, drag_to_study: the way to demo_study at (20, 500) of 100 by 160, depth 20
INSERT INTO _Instance_SwitchSpot (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, NormalSize, Q2DTargetScreen) VALUES (X'002038DE000000408000000000000082', 'switchspot', 'drag_to_study', 'room_drag', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000A0410000FA430000A0410000803F',
  'shakerooms/room_door', 0, 1, X'0000C842000020430000000000000000', X'0000C842000020430000000000000000', 'demo_study');
-- de382000-0000-4000-8000-000000000083, drag_skip: the skip plaque at (884, 20) of 120 by 50, depth 5, clickable
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000083', 'drag_skip', 'drag_skip', 'room_drag', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000005D440000A0410000A0400000803F',
  'shakerooms/skip_plaque', 1, 1, X'0000F042000048420000000000000000', '', 255, X'0000F042000048420000000000000000', 0);
-- de382000-0000-4000-8000-000000000084, drag_prize: the prize star, shown when the game is won at (720, 540) of 96 by 96, depth 30, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000084', 'drag_prize', 'drag_prize', 'room_drag', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000003444000007440000F0410000803F',
  'shakerooms/prize_star', 0, 0, X'0000C0420000C0420000000000000000', '', 255, X'0000C0420000C0420000000000000000', 0);
-- de382000-0000-4000-8000-000000000085, drag_item: the candle that follows the mouse at (120, 420) of 48 by 96, depth 10, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000085', 'drag_item', 'drag_item', 'room_drag', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000F0420000D243000020410000803F',
  'shakerooms/drag_candle', 0, 0, X'000040420000C0420000000000000000', '', 255, X'000040420000C0420000000000000000', 0);
-- de382000-0000-4000-8000-000000000086, drag_lamp: the lamp to light at (442, 250) of 140 by 140, depth 10, clickable
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000086', 'drag_lamp', 'drag_lamp', 'room_drag', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000DD4300007A43000020410000803F',
  'shakerooms/drag_lamp', 1, 1, X'00000C4300000C430000000000000000', '', 255, X'00000C4300000C430000000000000000', 0);
-- de382000-0000-4000-8000-000000000087, drag_lamp_lit: the lamp lit, shown when the game is won at (442, 250) of 140 by 140, depth 11, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'002038DE000000408000000000000087', 'drag_lamp_lit', 'drag_lamp_lit', 'room_drag', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000DD4300007A43000030410000803F',
  'shakerooms/drag_lamp_lit', 0, 0, X'00000C4300000C430000000000000000', '', 255, X'00000C4300000C430000000000000000', 0);
-- de382000-0000-4000-8000-000000000088, drag_howto: how to play (7e578200-0000-4000-8000-
-- 000000000037) centred in a 600 by 28 box at (212, 118), under the title, depth 50
INSERT INTO _Instance_Text VALUES (X'002038DE000000408000000000000088', 'label', 'drag_howto', 'room_drag', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F00000000000054430000EC42000048420000803F',
  X'000016440000E0410000000000000000', '232.217.168.255', X'0082577E000000408000000000000037', 'demo_sans_16', 0.0, 1,
  X'00000000000000000000000000000000', 255);

-- room_micro: how to play, two lines under the title (texts 7e578200-...-35 and -36): the
-- game is played with the mouse, by timing the clicks on the microphone against the tone.
-- de382000-0000-4000-8000-00000000004a, micro_howto_1: centred in 762 by 26 at (131, 118), depth 50
INSERT INTO _Instance_Text (Guid, Id, Name, _Level, _Layers, Transform, NormalSize, Colour, TextGuid, Font, Q2DItemRotation, Q2DVisible, Container, BaseOpacity) VALUES (X'002038DE00000040800000000000004A', 'label', 'micro_howto_1', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F00000000000003430000EC42000048420000803F',
  X'00803E440000D0410000000000000000', '240.230.210.255', X'0082577E000000408000000000000035', 'demo_sans_16', 0.0, 1,
  X'00000000000000000000000000000000', 255);
-- de382000-0000-4000-8000-00000000004b, micro_howto_2: centred in 762 by 26 at (131, 146), depth 50
INSERT INTO _Instance_Text (Guid, Id, Name, _Level, _Layers, Transform, NormalSize, Colour, TextGuid, Font, Q2DItemRotation, Q2DVisible, Container, BaseOpacity) VALUES (X'002038DE00000040800000000000004B', 'label', 'micro_howto_2', 'room_micro', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000034300001243000048420000803F',
  X'00803E440000D0410000000000000000', '240.230.210.255', X'0082577E000000408000000000000036', 'demo_sans_16', 0.0, 1,
  X'00000000000000000000000000000000', 255);

-- The games: the Items column lists each game's scene entities (Micro scores the clicks on
-- the last entry, its microphone). Shake's caption is its NormalName text.
-- 6a820000-0000-4000-8000-000000000001: shake
INSERT INTO _Instance_MiniGame VALUES (X'0000826A000000408000000000000001', 'shake', 'default', 'notstarted', 'room_shake', '7e578200-0000-4000-8000-000000000021', '7e578200-0000-4000-8000-000000000031',
  'de382000-0000-4000-8000-000000000025;de382000-0000-4000-8000-000000000026;de382000-0000-4000-8000-000000000027', '');
-- 6a820000-0000-4000-8000-000000000002: micro
INSERT INTO _Instance_MiniGame VALUES (X'0000826A000000408000000000000002', 'micro', 'default', 'notstarted', 'room_micro', '', '7e578200-0000-4000-8000-000000000032',
  'de382000-0000-4000-8000-000000000049', '');
-- 6a820000-0000-4000-8000-000000000003: script
INSERT INTO _Instance_MiniGame VALUES (X'0000826A000000408000000000000003', 'script', 'script', 'notstarted', 'room_script', '', '7e578200-0000-4000-8000-000000000033',
  '', '');
-- 6a820000-0000-4000-8000-000000000004: drag
INSERT INTO _Instance_MiniGame VALUES (X'0000826A000000408000000000000004', 'drag', 'default', 'notstarted', 'room_drag', '', '7e578200-0000-4000-8000-000000000034',
  'de382000-0000-4000-8000-000000000085', '');

-- Triggers: per room, its game starts when the room is entered, a win shows the star and
-- takes the skip plaque away, the skip plaque finishes the game; the script and drag rooms finish theirs from a click.
-- shake_start (000000e0-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'E0000000825C00408000000000000000', 'shake_start', 'room_shake', '', 0, 0,
  X'10000000825C00408000000000000000', X'11000000825C00408000000000000000', X'12000000825C00408000000000000000', X'13000000825C00408000000000000000', '', '');
-- shake_won (000000e1-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'E1000000825C00408000000000000000', 'shake_won', 'room_shake', '', 0, 0,
  X'15000000825C00408000000000000000', X'16000000825C00408000000000000000', X'17000000825C00408000000000000000', X'18000000825C00408000000000000000', '', '');
-- shake_skip (000000e2-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'E2000000825C00408000000000000000', 'shake_skip', 'room_shake', '', 0, 0,
  X'1A000000825C00408000000000000000', X'1B000000825C00408000000000000000', X'1C000000825C00408000000000000000', X'1D000000825C00408000000000000000', '', '');
-- micro_start (000000e3-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'E3000000825C00408000000000000000', 'micro_start', 'room_micro', '', 0, 0,
  X'1F000000825C00408000000000000000', X'20000000825C00408000000000000000', X'21000000825C00408000000000000000', X'22000000825C00408000000000000000', '', '');
-- micro_won (000000e4-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'E4000000825C00408000000000000000', 'micro_won', 'room_micro', '', 0, 0,
  X'24000000825C00408000000000000000', X'25000000825C00408000000000000000', X'26000000825C00408000000000000000', X'27000000825C00408000000000000000', '', '');
-- micro_skip (000000e5-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'E5000000825C00408000000000000000', 'micro_skip', 'room_micro', '', 0, 0,
  X'29000000825C00408000000000000000', X'2A000000825C00408000000000000000', X'2B000000825C00408000000000000000', X'2C000000825C00408000000000000000', '', '');
-- script_start (000000e6-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'E6000000825C00408000000000000000', 'script_start', 'room_script', '', 0, 0,
  X'2E000000825C00408000000000000000', X'2F000000825C00408000000000000000', X'30000000825C00408000000000000000', X'31000000825C00408000000000000000', '', '');
-- script_won (000000e7-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'E7000000825C00408000000000000000', 'script_won', 'room_script', '', 0, 0,
  X'33000000825C00408000000000000000', X'34000000825C00408000000000000000', X'35000000825C00408000000000000000', X'36000000825C00408000000000000000', '', '');
-- script_skip (000000e8-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'E8000000825C00408000000000000000', 'script_skip', 'room_script', '', 0, 0,
  X'38000000825C00408000000000000000', X'39000000825C00408000000000000000', X'3A000000825C00408000000000000000', X'3B000000825C00408000000000000000', '', '');
-- drag_start (000000e9-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'E9000000825C00408000000000000000', 'drag_start', 'room_drag', '', 0, 0,
  X'3D000000825C00408000000000000000', X'3E000000825C00408000000000000000', X'3F000000825C00408000000000000000', X'40000000825C00408000000000000000', '', '');
-- drag_won (000000ea-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'EA000000825C00408000000000000000', 'drag_won', 'room_drag', '', 0, 0,
  X'42000000825C00408000000000000000', X'43000000825C00408000000000000000', X'44000000825C00408000000000000000', X'45000000825C00408000000000000000', '', '');
-- drag_skip (000000eb-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'EB000000825C00408000000000000000', 'drag_skip', 'room_drag', '', 0, 0,
  X'47000000825C00408000000000000000', X'48000000825C00408000000000000000', X'49000000825C00408000000000000000', X'4A000000825C00408000000000000000', '', '');
-- script_pull (000000ec-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'EC000000825C00408000000000000000', 'script_pull', 'room_script', '', 0, 0,
  X'4C000000825C00408000000000000000', X'4D000000825C00408000000000000000', X'4E000000825C00408000000000000000', X'4F000000825C00408000000000000000', '', '');
-- drag_light (000000ed-5c82-4000-8000-000000000000)
INSERT INTO _Instance_Trigger VALUES (X'ED000000825C00408000000000000000', 'drag_light', 'room_drag', '', 0, 0,
  X'51000000825C00408000000000000000', X'52000000825C00408000000000000000', X'53000000825C00408000000000000000', X'54000000825C00408000000000000000', '', '');

COMMIT;
