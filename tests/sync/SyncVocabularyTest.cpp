// SPDX-License-Identifier: GPL-3.0-or-later
// The words of an exchange, which a role takes without the engine: which library a tag is about,
// the libraries' index keys, the brewer's words for an item, and a payload's coding.
#include "sync/SyncVocabulary.h"

#include <gtest/gtest.h>

namespace
{

TEST(SyncVocabulary, ATagNamesItsLibrary)
{
    // Four messages a library from 1009 on: request, library, result, acknowledgement.
    const struct {
        int tag;
        const char *indexKey;
    } cases[] = {
        { 1009, "Fermentables" },
        { 1012, "Fermentables" },
        { 1013, "Hops" },
        { 1021, "Yeasts" },
        { 1037, "Waters" },
        { 1045, "Orders" },
        { 1048, "Orders" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(
            SyncVocabulary::libraryIndexKey(SyncVocabulary::libraryOfTag(c.tag)), QLatin1String(c.indexKey));
    }
    EXPECT_EQ(SyncVocabulary::libraryIndexKey(10), QString());
    EXPECT_EQ(SyncVocabulary::libraryIndexKey(-1), QString());
}

TEST(SyncVocabulary, AnItemIsNamedAsTheBrewerKnowsIt)
{
    const Value named = Value::dictionary({ { "Name", "Peer Supplier" }, { "UUID", "A" } });
    const Value blank = Value::dictionary({ { "Name", "  " }, { "UUID", "B" } });
    EXPECT_EQ(
        SyncVocabulary::libraryItemDescription(8, named), QStringLiteral("the supplier 'Peer Supplier'"));
    EXPECT_EQ(
        SyncVocabulary::kindItemDescription(QStringLiteral("Hops"), blank), QStringLiteral("the hop B"));
    EXPECT_EQ(SyncVocabulary::libraryItemDescription(99, named), QStringLiteral("the item 'Peer Supplier'"));
}

TEST(SyncVocabulary, APayloadTravelsAsADictionary)
{
    const Value payload = Value::dictionary(
        { { "Name", "Pale Ale" }, { "Items", Value::arrayFrom(QStringList { "a", "b" }) } });
    const std::optional<QByteArray> coded = SyncVocabulary::dataFromDictionary(payload);
    ASSERT_TRUE(coded.has_value());
    EXPECT_EQ(SyncVocabulary::dictionaryFromData(coded), payload);
    EXPECT_TRUE(SyncVocabulary::dictionaryFromData(QByteArray("[1, 2]")).isNull());
    EXPECT_TRUE(SyncVocabulary::dictionaryFromData(std::nullopt).isNull());
}

} // namespace
