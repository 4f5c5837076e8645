// The game's static attribute definitions. Each is a static object that registers
// itself during static initialisation; code names one by its C++ name, which converts to
// an Attr::AttrId (Attr::Name, Attr::Guid, ...). Names that begin with an underscore are
// spelt with the underscore moved to the end (Attr::Type_ is "_Type").
#pragma once

#include "db/attr/attributedefinition.h"

// X(identifier, name, FourCC, value type, access mode, default): every default is the
// zero value of its type except "TimeSourceFactor" (1.0). Rows 172 to 180 are the
// result columns of the database engine's table and index information.
#define VANTRIS_STATIC_ATTRIBUTES(X) \
    X(EventTime, "EventTime", "1EVT", String, ReadWrite, Zero)  \
    X(Event, "Event", "1EVN", String, ReadWrite, Zero)  \
    X(TaskAdded, "TaskAdded", "1TAD", String, ReadWrite, Zero)  \
    X(TaskFinished, "TaskFinished", "1TFI", String, ReadWrite, Zero)  \
    X(GUID, "GUID", "SGID", String, ReadOnly, Zero)  \
    X(WindowType, "WindowType", "SWND", String, ReadOnly, Zero)  \
    X(TimeIn, "TimeIn", "1IMI", String, ReadWrite, Zero)  \
    X(TimeOut, "TimeOut", "1IMO", String, ReadWrite, Zero)  \
    X(TimeElapsed, "TimeElapsed", "1IME", Float, ReadWrite, Zero)  \
    X(EntityTriggerRadius, "EntityTriggerRadius", "ETRR", Float, ReadWrite, Zero)  \
    X(TestFloatAttr, "TestFloatAttr", "TFLT", Float, ReadWrite, Zero)  \
    X(TestIntAttr, "TestIntAttr", "TINT", Int, ReadWrite, Zero)  \
    X(TestStringAttr, "TestStringAttr", "TSTR", String, ReadWrite, Zero)  \
    X(TestFloat4Attr, "TestFloat4Attr", "TFL4", Float4, ReadWrite, Zero)  \
    X(TestBoolAttr, "TestBoolAttr", "TBOL", Bool, ReadWrite, Zero)  \
    X(Type_, "_Type", "_TYP", String, ReadOnly, Zero)  \
    X(Level_, "_Level", "_LEV", String, ReadOnly, Zero)  \
    X(Layers_, "_Layers", "_LAY", String, ReadOnly, Zero)  \
    X(ID_, "_ID", "_ID_", String, ReadOnly, Zero)  \
    X(Guid, "Guid", "GUID", Guid, ReadWrite, Zero)  \
    X(Id, "Id", "IDEN", String, ReadWrite, Zero)  \
    X(Name, "Name", "NAME", String, ReadWrite, Zero)  \
    X(NormalName, "NormalName", "NNME", String, ReadWrite, Zero)  \
    X(TriggerCategory, "TriggerCategory", "TRCA", String, ReadWrite, Zero)  \
    X(Text, "Text", "TEXT", String, ReadWrite, Zero)  \
    X(EasyText, "EasyText", "ETEX", String, ReadWrite, Zero)  \
    X(NameInMiniGame, "NameInMiniGame", "NIMG", String, ReadWrite, Zero)  \
    X(Placeholder, "Placeholder", "PLHO", String, ReadWrite, Zero)  \
    X(Transform, "Transform", "TRAN", Matrix44, ReadWrite, Zero)  \
    X(Dummy, "Dummy", "DUMY", String, ReadWrite, Zero)  \
    X(StartLevel, "StartLevel", "STLV", Bool, ReadWrite, Zero)  \
    X(GameLevel, "GameLevel", "GLEV", String, ReadWrite, Zero)  \
    X(State, "State", "STAT", String, ReadWrite, Zero)  \
    X(LevelCategory, "LevelCategory", "LVCA", String, ReadWrite, Zero)  \
    X(CurrentLevel, "CurrentLevel", "CLEV", String, ReadWrite, Zero)  \
    X(PreviousLevel, "PreviousLevel", "PLEV", String, ReadWrite, Zero)  \
    X(Offset, "Offset", "OFFS", String, ReadWrite, Zero)  \
    X(TriggerState, "TriggerState", "CTST", String, ReadWrite, Zero)  \
    X(CurrentAction, "CurrentAction", "CURA", String, ReadWrite, Zero)  \
    X(Time, "Time", "TIME", Float, ReadWrite, Zero)  \
    X(EnterCount, "EnterCount", "ENCO", Int, ReadWrite, Zero)  \
    X(Dossiers, "Dossiers", "DOSI", String, ReadWrite, Zero)  \
    X(PartsCount, "PartsCount", "PACO", Int, ReadWrite, Zero)  \
    X(VariableValue, "VariableValue", "VAVA", String, ReadWrite, Zero)  \
    X(Q2DItemBigGraphics, "Q2DItemBigGraphics", "WIBX", String, ReadWrite, Zero)  \
    X(Q2DItemGlowGraphics, "Q2DItemGlowGraphics", "WIGX", String, ReadWrite, Zero)  \
    X(Q2DItemPictoGraphics, "Q2DItemPictoGraphics", "WIPT", String, ReadWrite, Zero)  \
    X(Q2DItemPosition, "Q2DItemPosition", "WIPS", Float4, ReadWrite, Zero)  \
    X(Q2DItemRotation, "Q2DItemRotation", "WIRT", Float, ReadWrite, Zero)  \
    X(Q2DItemScale, "Q2DItemScale", "WISL", Float, ReadWrite, Zero)  \
    X(GlowOffset, "GlowOffset", "WOFF", Float4, ReadWrite, Zero)  \
    X(Q2DItemContourGraphics, "Q2DItemContourGraphics", "WICT", String, ReadWrite, Zero)  \
    X(HintMsg, "HintMsg", "HINM", String, ReadWrite, Zero)  \
    X(Coward, "Coward", "COWA", Bool, ReadWrite, Zero)  \
    X(CowardDistance, "CowardDistance", "COW_", Int, ReadWrite, Zero)  \
    X(Draggable, "Draggable", "DRAG", Bool, ReadWrite, Zero)  \
    X(Container, "Container", "CNIR", Guid, ReadWrite, Zero)  \
    X(Anchor, "Anchor", "ANCH", String, ReadWrite, Zero)  \
    X(CanReturn, "CanReturn", "CANR", Bool, ReadWrite, Zero)  \
    X(Q2DMovableStartPosition, "Q2DMovableStartPosition", "WMST", Float4, ReadWrite, Zero)  \
    X(Q2DMovableEndPosition, "Q2DMovableEndPosition", "WMED", Float4, ReadWrite, Zero)  \
    X(Q2DGraphicsEnd, "Q2DGraphicsEnd", "WGEN", String, ReadWrite, Zero)  \
    X(PositionStart, "PositionStart", "WPOS", Bool, ReadWrite, Zero)  \
    X(TransformEnd, "TransformEnd", "TREN", Matrix44, ReadWrite, Zero)  \
    X(Q2DInputClickMaskEnd, "Q2DInputClickMaskEnd", "WIME", String, ReadWrite, Zero)  \
    X(ItemsToLink, "ItemsToLink", "WITL", String, ReadWrite, Zero)  \
    X(Q2DTargetScreen, "Q2DTargetScreen", "WTSN", String, ReadWrite, Zero)  \
    X(Entities, "Entities", "WENT", String, ReadWrite, Zero)  \
    X(EntityStateVisible, "EntityStateVisible", "WESV", String, ReadWrite, Zero)  \
    X(EntityStateEnabled, "EntityStateEnabled", "WESE", String, ReadWrite, Zero)  \
    X(MessageOnWrongPlaced, "MessageOnWrongPlaced", "WMWD", String, ReadWrite, Zero)  \
    X(MessageOnClick, "MessageOnClick", "WMOC", String, ReadWrite, Zero)  \
    X(MessageOnClickEasy, "MessageOnClickEasy", "WOCE", String, ReadWrite, Zero)  \
    X(ItemsToBeFeeded, "ItemsToBeFeeded", "WIFD", String, ReadWrite, Zero)  \
    X(ItemsAlreadyFeeded, "ItemsAlreadyFeeded", "WIAD", String, ReadWrite, Zero)  \
    X(HotSpotFeeded, "HotSpotFeeded", "HSFD", Bool, ReadWrite, Zero)  \
    X(DontUseOnClickMessage, "DontUseOnClickMessage", "DUOC", Bool, ReadWrite, Zero)  \
    X(DontUseWrongPlacedMessage, "DontUseWrongPlacedMessage", "DUWP", Bool, ReadWrite, Zero)  \
    X(HotSpotBehaviour, "HotSpotBehaviour", "WHSB", String, ReadWrite, Zero)  \
    X(DontChangeMouseType, "DontChangeMouseType", "DCMT", Bool, ReadWrite, Zero)  \
    X(UseParticle, "UseParticle", "USEP", Bool, ReadWrite, Zero)  \
    X(UseMouseInParticle, "UseMouseInParticle", "USMP", Bool, ReadWrite, Zero)  \
    X(ParticleOnMouseIn, "ParticleOnMouseIn", "POMI", String, ReadWrite, Zero)  \
    X(PopUpMessage, "PopUpMessage", "POPM", String, ReadWrite, Zero)  \
    X(UseClickEffect, "UseClickEffect", "UCEF", Bool, ReadWrite, Zero)  \
    X(ItemsState, "ItemsState", "WITS", String, ReadWrite, Zero)  \
    X(Items, "Items", "WITM", String, ReadWrite, Zero)  \
    X(GameType, "GameType", "WIGT", String, ReadWrite, Zero)  \
    X(GameStatus, "GameStatus", "WGST", String, ReadWrite, Zero)  \
    X(Repeat, "Repeat", "RPAT", Bool, ReadWrite, Zero)  \
    X(AlwaysRunning, "AlwaysRunning", "ALRN", Bool, ReadWrite, Zero)  \
    X(PTC, "PTC", "PPTC", String, ReadWrite, Zero)  \
    X(EmitterPositionMode, "EmitterPositionMode", "PEPM", Bool, ReadWrite, Zero)  \
    X(Link, "Link", "PALI", Guid, ReadWrite, Zero)  \
    X(Value, "Value", "VALU", Int, ReadWrite, Zero)  \
    X(Maximum, "Maximum", "MAXM", Int, ReadWrite, Zero)  \
    X(Counter, "Counter", "COGU", Guid, ReadWrite, Zero)  \
    X(VideoNames, "VideoNames", "PPVN", String, ReadWrite, Zero)  \
    X(VideoFiles, "VideoFiles", "PPVF", String, ReadWrite, Zero)  \
    X(VideoTiming, "VideoTiming", "PPVT", String, ReadWrite, Zero)  \
    X(VideoBackToDefault, "VideoBackToDefault", "PPVB", Bool, ReadWrite, Zero)  \
    X(DefaultVideo, "DefaultVideo", "PPDV", String, ReadWrite, Zero)  \
    X(TextGuid, "TextGuid", "TEGU", Guid, ReadWrite, Zero)  \
    X(Colour, "Colour", "TECO", String, ReadWrite, Zero)  \
    X(Font, "Font", "TEFO", String, ReadWrite, Zero)  \
    X(HintPosition, "HintPosition", "HIPO", Float4, ReadWrite, Zero)  \
    X(Textures, "Textures", "LETE", String, ReadWrite, Zero)  \
    X(LevelInfo, "LevelInfo", "LEIN", String, ReadWrite, Zero)  \
    X(CounterText, "CounterText", "COVT", String, ReadWrite, Zero)  \
    X(AnchorPosition, "AnchorPosition", "ANCP", Float4, ReadWrite, Zero)  \
    X(ZoomSpotBehaviour, "ZoomSpotBehaviour", "WZSB", String, ReadWrite, Zero)  \
    X(ToContainer, "ToContainer", "WZTC", Guid, ReadWrite, Zero)  \
    X(BaseOpacity, "BaseOpacity", "BAOP", Int, ReadWrite, Zero)  \
    X(Q2DOverGraphics, "Q2DOverGraphics", "WOVG", String, ReadWrite, Zero)  \
    X(Q2DClickedGraphics, "Q2DClickedGraphics", "WCLG", String, ReadWrite, Zero)  \
    X(Q2DDisabledGraphics, "Q2DDisabledGraphics", "WDIN", String, ReadWrite, Zero)  \
    X(ButtonType, "ButtonType", "WBTT", String, ReadWrite, Zero)  \
    X(SkipValue, "SkipValue", "SKVA", Int, ReadWrite, Zero)  \
    X(Sound, "Sound", "WBSD", String, ReadWrite, Zero)  \
    X(GameMode, "GameMode", "GAMO", String, ReadWrite, Zero)  \
    X(StartMode, "StartMode", "STMO", String, ReadWrite, Zero)  \
    X(Tutorial, "Tutorial", "USET", Bool, ReadWrite, Zero)  \
    X(FinishTutorial, "FinishTutorial", "FINT", Bool, ReadWrite, Zero)  \
    X(FinishGame, "FinishGame", "FING", Bool, ReadWrite, Zero)  \
    X(Q2DGraphicsCloseUp, "Q2DGraphicsCloseUp", "WGCU", String, ReadWrite, Zero)  \
    X(Q2DGraphics, "Q2DGraphics", "Q2FX", String, ReadWrite, Zero)  \
    X(Q2DVisible, "Q2DVisible", "Q2VL", Bool, ReadWrite, Zero)  \
    X(NormalSize, "NormalSize", "NOSI", Float4, ReadWrite, Zero)  \
    X(DefaultColor, "DefaultColor", "DECO", Float4, ReadWrite, Zero)  \
    X(Q2DEnabled, "Q2DEnabled", "WEND", Bool, ReadWrite, Zero)  \
    X(Q2DInputSize, "Q2DInputSize", "Q2IS", Float4, ReadWrite, Zero)  \
    X(Q2DInputClickMask, "Q2DInputClickMask", "Q2IM", String, ReadWrite, Zero)  \
    X(IsDropTarget, "IsDropTarget", "WDPT", Bool, ReadWrite, Zero)  \
    X(Children, "Children", "1CHI", String, ReadWrite, Zero)  \
    X(ConditionGUID, "ConditionGUID", "COID", Guid, ReadWrite, Zero)  \
    X(ConditionType, "ConditionType", "COTY", String, ReadWrite, Zero)  \
    X(ConditionContent, "ConditionContent", "COCO", String, ReadWrite, Zero)  \
    X(ConditionBlockGUID, "ConditionBlockGUID", "COBI", Guid, ReadWrite, Zero)  \
    X(ConditionStatementGUID, "ConditionStatementGUID", "COSI", Guid, ReadWrite, Zero)  \
    X(ConditionRef, "ConditionRef", "CORE", Guid, ReadWrite, Zero)  \
    X(ConditionBlock, "ConditionBlock", "COBL", Guid, ReadWrite, Zero)  \
    X(StatementGUID, "StatementGUID", "STID", Guid, ReadWrite, Zero)  \
    X(StatementType, "StatementType", "STTY", String, ReadWrite, Zero)  \
    X(StatementContent, "StatementContent", "STCO", String, ReadWrite, Zero)  \
    X(StatementBlock, "StatementBlock", "STBL", Guid, ReadWrite, Zero)  \
    X(StatementRef, "StatementRef", "STRF", Guid, ReadWrite, Zero)  \
    X(StatementBlockGUID, "StatementBlockGUID", "STBI", Guid, ReadWrite, Zero)  \
    X(ScriptName, "ScriptName", "SCNA", String, ReadWrite, Zero)  \
    X(ActionContent, "ActionContent", "ACCO", String, ReadWrite, Zero)  \
    X(QuestGuid, "QuestGuid", "QUID", Guid, ReadWrite, Zero)  \
    X(TaskGUID, "TaskGUID", "TGID", Guid, ReadWrite, Zero)  \
    X(TaskId, "TaskId", "TASI", String, ReadWrite, Zero)  \
    X(TaskState, "TaskState", "TASS", String, ReadWrite, Zero)  \
    X(TimeSourceId, "TimeSourceId", "TIID", String, ReadWrite, Zero)  \
    X(TimeSourceTime, "TimeSourceTime", "TIST", Float, ReadWrite, Zero)  \
    X(TimeSourceFactor, "TimeSourceFactor", "TIFA", Float, ReadWrite, One)  \
    X(TimeSourceFrameId, "TimeSourceFrameId", "TFID", Int, ReadWrite, Zero)  \
    X(CategoryName, "CategoryName", "CANA", String, ReadWrite, Zero)  \
    X(IsVirtualCategory, "IsVirtualCategory", "ISVC", Bool, ReadWrite, Zero)  \
    X(IsSpecialCategory, "IsSpecialCategory", "ISSC", Bool, ReadWrite, Zero)  \
    X(CategoryTemplateTable, "CategoryTemplateTable", "CATT", String, ReadWrite, Zero)  \
    X(CategoryInstanceTable, "CategoryInstanceTable", "CAIT", String, ReadWrite, Zero)  \
    X(MiniGameStarted, "MiniGameStarted", "1MST", String, ReadWrite, Zero)  \
    X(MiniGameFinished, "MiniGameFinished", "1MFI", String, ReadWrite, Zero)  \
    X(CurrentShowingMessageId, "CurrentShowingMessageId", "CSMI", String, ReadWrite, Zero)  \
    X(HintSave, "HintSave", "HISA", String, ReadWrite, Zero)  \
    X(Version, "Version", "VERS", String, ReadWrite, Zero)  \
    X(AttrName, "AttrName", "ATNA", String, ReadWrite, Zero)  \
    X(AttrType, "AttrType", "ATTY", String, ReadWrite, Zero)  \
    X(AttrReadWrite, "AttrReadWrite", "ATRW", Bool, ReadWrite, Zero)  \
    X(AttrDynamic, "AttrDynamic", "ATDY", Bool, ReadWrite, Zero)  \
    X(name, "name", "name", String, ReadOnly, Zero)  \
    X(type, "type", "type", String, ReadOnly, Zero)  \
    X(cid, "cid", "cid_", Int, ReadOnly, Zero)  \
    X(notnull, "notnull", "ntnl", Int, ReadOnly, Zero)  \
    X(dflt_value, "dflt_value", "dflv", Blob, ReadOnly, Zero)  \
    X(pk, "pk", "pk__", Bool, ReadOnly, Zero)  \
    X(seq, "seq", "seq_", Int, ReadOnly, Zero)  \
    X(unique, "unique", "uniq", Bool, ReadOnly, Zero)  \
    X(seqno, "seqno", "sqno", Int, ReadOnly, Zero)

namespace Attr {

// For each row it expands to a declaration of the typed definition; e.g. X(Name, "Name", "NAME",
// String, ReadWrite, Zero) becomes extern const StringAttributeSpec Name. A namespace-scope const
// would otherwise have internal linkage. Because attributes.cc includes this header before its
// const definitions, those definitions get external linkage and each is one shared object across
// files.
#define VANTRIS_DECLARE_STATIC_ATTRIBUTE(id, name, fourcc, type, access, def) \
    extern const type##AttributeSpec id;
// Emits one extern declaration per row of VANTRIS_STATIC_ATTRIBUTES, with the same row order and
// identifiers that attributes.cc uses for its definitions.
VANTRIS_STATIC_ATTRIBUTES(VANTRIS_DECLARE_STATIC_ATTRIBUTE)
#undef VANTRIS_DECLARE_STATIC_ATTRIBUTE

/// Number of static definitions.
constexpr int32_t NumStaticAttributes = 180;

}  // namespace Attr
