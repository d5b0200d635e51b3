// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The REC record's byte layout, declared once: every field that the reader reads or the writer
// fills, by name, with its offset inside its part, its width and its type. Bytes that no field
// names are zero. Reader and writer reach fields only through these tables (BRWRecRecord).
namespace BRWRecLayout
{

enum class Type { U8, S8, S16, U32, S32, F32, Text };

struct Field {
    int offset;
    int width;
    Type type;
};

constexpr Field text(int offset, int width)
{
    return { offset, width, Type::Text };
}
constexpr Field u8(int offset)
{
    return { offset, 1, Type::U8 };
}
constexpr Field s8(int offset)
{
    return { offset, 1, Type::S8 };
}
constexpr Field s16(int offset)
{
    return { offset, 2, Type::S16 };
}
constexpr Field u32(int offset)
{
    return { offset, 4, Type::U32 };
}
constexpr Field s32(int offset)
{
    return { offset, 4, Type::S32 };
}
constexpr Field f32(int offset)
{
    return { offset, 4, Type::F32 };
}

// Part sizes.
constexpr int64_t kHeaderSize = 1157;
constexpr int64_t kHopSize = 635;
constexpr int64_t kFermentableSize = 529;
constexpr int64_t kOtherSize = 589;
constexpr int64_t kTailSize = 23936;
constexpr int64_t kStepSize = 292;
constexpr int64_t kStepBlockOffset = 9080; // from the tail
constexpr int64_t kStepBlockSize = 14600;
constexpr int64_t kMaxSteps = kStepBlockSize / kStepSize; // 50

// Header, from the start of the record.
namespace Header
{
constexpr Field title = text(0, 85);
constexpr Field hopCount = u32(85);
constexpr Field fermentableCount = u32(89);
constexpr Field otherCount = u32(93);
constexpr Field volumeA = f32(97); // the writer's batch volume, US gallons
constexpr Field volumeB = f32(101); // the writer's final wort volume, US gallons
constexpr Field originalGravityPoints = f32(105);
constexpr Field bitterness = f32(109);
constexpr Field efficiency = f32(113); // a fraction
constexpr Field boilTime = s32(117);
constexpr Field mashType = s8(125); // 0 full mash, 1 partial mash, 2 extract
constexpr Field styleName = text(126, 55);
constexpr Field styleSecondName = text(181, 55);
constexpr Field styleIsLager = u8(236);
constexpr Field styleMinOG = f32(237);
constexpr Field styleMaxOG = f32(241);
constexpr Field styleMinFG = f32(245);
constexpr Field styleMaxFG = f32(249);
constexpr Field styleMinIBU = f32(261);
constexpr Field styleMaxIBU = f32(265);
constexpr Field styleMinColor = f32(269);
constexpr Field styleMaxColor = f32(273);
constexpr Field styleCategory = u8(1152);
constexpr Field styleLetter = text(1153, 2);
constexpr Field trailingOne = u8(1156);
} // namespace Header

// Hop record.
namespace Hop
{
constexpr Field variety = text(0, 55);
constexpr Field alpha = f32(55);
constexpr Field alphaClass = u8(80); // 1: 9 or more, 3: 5 to 8, 2: below 5
constexpr Field form = s8(81); // 3 whole, 35 pellets
constexpr Field half = f32(82); // always 0.5
constexpr Field alphaAgain = f32(620);
constexpr Field ounces = f32(625);
constexpr Field timeCode = s16(629);
constexpr Field bitterness = f32(631);
} // namespace Hop

// Fermentable record.
namespace Fermentable
{
constexpr Field name = text(0, 55);
constexpr Field origin = text(110, 55);
constexpr Field type = s8(165); // 1 grain, 2 extract, 3 sugar, 4 adjunct
constexpr Field mustMash = u8(166);
constexpr Field potential = f32(167); // 1 + yield percent × 0.00046
constexpr Field color = f32(171);
constexpr Field moisture = f32(175);
constexpr Field yieldFraction = f32(513);
constexpr Field yieldFractionAgain = f32(517);
constexpr Field pounds = f32(521);
} // namespace Fermentable

// Other-ingredient record.
namespace Other
{
constexpr Field name = text(0, 55);
constexpr Field three = u8(55);
constexpr Field time = s32(56);
constexpr Field use = s8(60); // 0 boil, 1 primary, 2 mash
constexpr Field mashOrBoil = u8(61);
constexpr Field unit = s8(62); // 0 ounces, 1 grams (the reader also knows 2 pounds, 3 and 4)
constexpr Field amount = f32(577);
} // namespace Other

// Tail, from T.
namespace Tail
{
constexpr Field yeastName = text(0, 55);
constexpr Field laboratory = text(55, 55);
constexpr Field productCode = text(110, 25);
constexpr Field yeastIsLager = s8(135);
constexpr Field yeastIsLiquid = u8(136);
constexpr Field minAttenuation = u32(455);
constexpr Field maxAttenuation = u32(459);
constexpr Field fermentationF = f32(463);
constexpr Field flocculation = u8(467); // 0 high, 1 medium, 2 low
constexpr Field waterName = text(473, 27);
constexpr Field calcium = f32(500);
constexpr Field magnesium = f32(504);
constexpr Field sodium = f32(508);
constexpr Field sulfate = f32(516);
constexpr Field chloride = f32(520);
constexpr Field carbonate = f32(524);
constexpr Field mashPH = f32(528);
constexpr Field waterNote = text(532, 155);
constexpr Field restF = u32(728);
constexpr Field restMinutes = s32(732);
constexpr Field mashOutF = u32(736);
constexpr Field mashOutMinutes = s32(740);
constexpr Field strikeQuarts = f32(752);
constexpr Field notes = text(757, 4028);
// Left empty by the format; holds what the program keeps beyond the format's fields (BRWRecOwnFields).
constexpr Field ownFields = text(4785, 4283);
constexpr Field stepCount = u32(9068);
constexpr Field sixtyEight = s32(9072);
constexpr Field scheduleName = text(23680, 255);
} // namespace Tail

// Mash-step record, from T + kStepBlockOffset + kStepSize × k.
namespace Step
{
constexpr Field name = text(0, 255);
constexpr Field type = s8(255); // 0 infusion (rests, mash-out), 1 direct heat, 2 decoction
constexpr Field targetF = u32(256);
constexpr Field targetFAgain = s32(260);
constexpr Field waterF = s32(264);
constexpr Field restMinutes = s32(268);
constexpr Field stepMinutes = s32(272);
constexpr Field thickness = f32(276);
constexpr Field infusionQuarts = f32(280);
} // namespace Step

} // namespace BRWRecLayout
