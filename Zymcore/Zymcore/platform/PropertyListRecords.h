// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <map>
#include <memory>

// An earlier version's list read from its XML property-list file a record at a time: the file is
// read in portions as the records are asked for, and only the record being made is held, so a
// list of any length costs the memory of its largest record. The root is a dictionary; each
// element or entry of a container in it (a recipe of "Recipes", a hop of "Hops") is one record,
// and a value in the root that is no container is a record of its own.
//
// Each record is held to ValueBounds::kMaximumValues and to PropertyList::kMaxDepth (libxml2 holds
// every file to 256 levels before that), and a list to kMaximumRecords records; a document type
// with a subset of its own, entities and anything not of the property-list format are refused, as
// PropertyList refuses them. The attributes of the bytes read are counted (XmlAttributeCount), and
// a subset is looked for, before the parser is given them. A refused list gives the same reasons
// PropertyList gives.
class PropertyListRecords
{
public:
    // What a list may hold: 50,000 records, some twenty times the recipes a whole list could
    // hold when it was read at once. Reading costs one record at a time, and the stored recipes do
    // not stay in memory: 20,000 recipes of the examples (a 227 MB list) came over in 10 s of an
    // optimised build with the program's peak no higher than before the import. A list of 50,000
    // takes some half a minute, the window and Quit answered between its recipes.
    static constexpr qint64 kMaximumRecords = 50'000;
    // The bytes of text one record may hold, with its keys: 32 MiB, more than a hundred texts at
    // the length any text is cut to afterwards (TextBounds). A record's texts are held whole while it
    // is made, twice as wide once made, and the value bound does not see a long one.
    static constexpr qint64 kMaximumRecordTextBytes = qint64(32) << 20;
    // The bytes of the file the XML reader may read between two tags: text, comments and white
    // space, which it keeps whole, as nodes some three times their size, before handing out the
    // first of them. As much as a record's text, so that a file of any length is refused at a
    // run of some 100 MB held, not read on to its end.
    static constexpr qint64 kMaximumBytesBetweenTags = kMaximumRecordTextBytes;

    struct Record {
        QString list; // the key of the root entry it belongs to
        QString key; // its key in a dictionary list; empty in an array
        bool ofContainer = false; // false for a root value that is no container
        Value value;
    };

    explicit PropertyListRecords(const QString &path);
    ~PropertyListRecords();
    PropertyListRecords(const PropertyListRecords &) = delete;
    PropertyListRecords &operator=(const PropertyListRecords &) = delete;

    // The next record in the file's order: false at the end of the list, and false with error()
    // set when the file is unreadable or breaks a bound.
    bool next(Record &record);
    QString error() const { return m_error; }
    // Whether the root read so far is a dictionary, as an earlier version's lists are.
    bool isDictionary() const;
    // The values the last record made (0 for a binary list, read whole within the bound of one).
    qint64 valuesOfLast() const;
    // How far through the file the reading is, from 0 to 1.
    double progress() const;

    // Reads the whole list once, record by record, letting go of each: whether it can be read
    // within its bounds (error() says why not), and how many records each list holds.
    struct Survey {
        bool readable = false;
        QString error;
        std::map<QString, qint64> records; // by list
    };
    static Survey survey(const QString &path);

private:
    class Reader;
    std::unique_ptr<Reader> m_reader;
    QString m_error;
};
