#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the shipped library lists in Resources/lists/ from the reference data.

    scripts/make_shipped_lists.py [DATA_FOLDER]

DATA_FOLDER holds fermentables.json, hops.json, yeasts.json, other-ingredients.json, waters.json,
styles-bjcp-2008.json and styles-bjcp-2015.json (default: ../shared/data beside the checkout).

Each list is a property list with "Version" and its items under the list's own name: a dictionary
from "UUID" to item for most lists, an array for "Waters" and "Retailers"; the style sets keep
their records under "Styles". Quantities are written the way the store keeps them ("%f" of the
value as a 32-bit float), flags as "1" or "0", so a shipped item and its stored copy read alike.

Identities are stable: the data carries name-based UUIDs, and the items written here (the
placeholders, mash schedules and equipment profiles) get name-based UUIDs of their own, so a
later version of a list merges onto the earlier one instead of duplicating it.

Raise a list's version below whenever its content changes: users receive the change at their next
launch, without losing their own edits.
"""

import json
import os
import plistlib
import struct
import sys
import uuid

VERSIONS = {
    "Fermentables": "2",
    "Hops": "1",
    "OtherIngredients": "1",
    "Yeasts": "1",
    "Mash Schedules": "1",
    "Profiles": "1",
    "Waters": "1",
    "Retailers": "1",
    "BJCPStyles-2008": "1",
    "BJCPStyles-2015": "1",
}

# Our own namespace for the identities made here (not those of the data files).
ZYMORA_NAMESPACE = uuid.uuid5(uuid.NAMESPACE_DNS, "zymora.marrowdale.com")


def stable_uuid(*parts):
    return str(uuid.uuid5(ZYMORA_NAMESPACE, "/".join(parts))).upper()


def number_text(value):
    """'%f' of the value read as a 32-bit float, as the store writes it."""
    single = struct.unpack("f", struct.pack("f", float(value)))[0]
    return "%f" % single


def flag_text(value):
    if isinstance(value, str):
        return "1" if value.strip() in ("1", "YES", "yes", "true") else "0"
    return "1" if value else "0"


def load(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return json.load(f)


# ---- Ingredients and waters -------------------------------------------------------------------

def fermentable(item):
    return {
        "UUID": item["UUID"],
        "Ingredient": item["Ingredient"],
        "Extract": number_text(item.get("Extract", 75)),
        "Moisture": number_text(item.get("Moisture", 0)),
        "Color": number_text(item.get("Color", 0)),
        "IsGrain": flag_text(item.get("IsGrain", "1")),
        "MustBeMashed": flag_text(item.get("MustBeMashed", "1")),
        "Description": "",
    }


def hop(item):
    return {
        "UUID": item["UUID"],
        "Variety": item["Variety"],
        "Alpha": number_text(item.get("Alpha", 0)),
        "Description": "",
    }


def yeast(item):
    beer_type = item.get("BeerType", "Ale")
    return {
        "UUID": item["UUID"],
        "Name": item["Name"],
        "BeerType": beer_type if beer_type in ("Ale", "Lager") else "Ale",
        "YeastType": item.get("YeastType", "Liquid"),
        "Attenuation": number_text(item.get("Attenuation", 75)),
        "Description": "",
    }


def other_ingredient(item):
    return {"UUID": item["UUID"], "Ingredient": item["Ingredient"], "Description": ""}


WATER_IONS = ("Calcium", "Carbonate", "Chloride", "Magnesium", "Sodium", "Sulfate")


def water(item):
    result = {"UUID": item["UUID"], "Name": item["Name"], "Notes": ""}
    for ion in WATER_IONS:
        result[ion] = number_text(item.get(ion, 0))
    return result


# The first item in name order of the yeast, water and mash schedule libraries stands for "none
# chosen". A leading blank sorts it before every shipped name, which all begin with a letter or
# digit. The water name is the one the recipe code recognises.
NO_YEAST = {
    "UUID": stable_uuid("Yeasts", " No Yeast Chosen"),
    "Name": " No Yeast Chosen",
    "BeerType": "Ale",
    "YeastType": "Liquid",
    "Attenuation": number_text(0),
    "Description": "",
}

NO_WATER = dict(
    {"UUID": stable_uuid("Waters", " No Water Profile Chosen"), "Name": " No Water Profile Chosen",
     "Notes": ""},
    **{ion: number_text(0) for ion in WATER_IONS})


# ---- Mash schedules ---------------------------------------------------------------------------

STRIKE = "Heat to strike and dough in"
REST = "Rest at"
INFUSE = "Raise by infusion to"
DECOCT = "Pull decoction, boil, add back raising mash to"
HEAT = "Raise by direct heating to"
MASH_OUT = "Raise to and Mash out at"

# (name, [(step type, °C, minutes)]). The first step is the strike and first rest; the brew-day
# instructions work the strike water out from it.
SCHEDULES = [
    (" No Schedule Chosen", []),
    ("Single Infusion, Light Body", [(STRIKE, 64, 75), (MASH_OUT, 76, 10)]),
    ("Single Infusion, Medium Body", [(STRIKE, 66, 60), (MASH_OUT, 76, 10)]),
    ("Single Infusion, Full Body", [(STRIKE, 69, 45), (MASH_OUT, 76, 10)]),
    ("Single Infusion, No Mash Out", [(STRIKE, 66, 60)]),
    ("Step Mash by Infusion", [
        (STRIKE, 50, 20), (INFUSE, 63, 5), (REST, 63, 40), (INFUSE, 72, 5), (REST, 72, 20),
        (MASH_OUT, 76, 10)]),
    ("Step Mash by Direct Heat", [
        (STRIKE, 52, 15), (HEAT, 63, 10), (REST, 63, 40), (HEAT, 72, 10), (REST, 72, 20),
        (MASH_OUT, 76, 10)]),
    ("Single Decoction", [
        (STRIKE, 63, 30), (DECOCT, 72, 20), (REST, 72, 20), (MASH_OUT, 76, 10)]),
    ("Double Decoction", [
        (STRIKE, 50, 20), (DECOCT, 63, 20), (REST, 63, 40), (DECOCT, 72, 15), (REST, 72, 20),
        (MASH_OUT, 76, 10)]),
]


def schedule(name, steps):
    return {
        "UUID": stable_uuid("Mash Schedules", name),
        "ScheduleName": name,
        "Steps": [
            {
                "UUID": stable_uuid("Mash Schedules", name, str(index)),
                "StepType": step_type,
                "Temperature": number_text(temperature),
                # Whole minutes, as the schedule editor writes them.
                "Duration": "%d" % minutes,
            }
            for index, (step_type, temperature, minutes) in enumerate(steps)
        ],
    }


# ---- Equipment profiles -----------------------------------------------------------------------

# Volumes in millilitres, thermal mass in grams, water/grain ratio in litres per kilogram.
PROFILES = [
    {
        "ProfileName": "All Grain, Cooler Mash Tun (20 L)",
        "PreBoilVolume": 27000, "PostBoilVolume": 23500, "VolumeToFermenter": 21000,
        "VolumeWaterAdded": 0, "VolumeAtPitching": 21000, "FinishedBatchVolume": 19500,
        "PreferredRecipeType": "Full Mash", "PreferredMashSchedule": "Single Infusion, Medium Body",
        "PreferredSpargeMethod": "Batch Sparge", "MTThermalMass": 800, "WaterGrainRatio": 3,
        "ExtractEfficiency": 72, "BoilDuration": 60,
    },
    {
        "ProfileName": "Brew in a Bag, Kettle Only (20 L)",
        "PreBoilVolume": 26000, "PostBoilVolume": 22500, "VolumeToFermenter": 20500,
        "VolumeWaterAdded": 0, "VolumeAtPitching": 20500, "FinishedBatchVolume": 19000,
        "PreferredRecipeType": "Full Mash", "PreferredMashSchedule": "Single Infusion, No Mash Out",
        "PreferredSpargeMethod": "Brew in a Bag/No Sparge", "MTThermalMass": 2000,
        "WaterGrainRatio": 5, "ExtractEfficiency": 68, "BoilDuration": 60,
    },
    {
        "ProfileName": "Extract, Partial Boil and Top Up (19 L)",
        "PreBoilVolume": 14000, "PostBoilVolume": 12000, "VolumeToFermenter": 11500,
        "VolumeWaterAdded": 8500, "VolumeAtPitching": 20000, "FinishedBatchVolume": 19000,
        "PreferredRecipeType": "Extract with Steeped Grains",
        "PreferredMashSchedule": " No Schedule Chosen",
        "PreferredSpargeMethod": "Brew in a Bag/No Sparge", "MTThermalMass": 1000,
        "WaterGrainRatio": 3, "ExtractEfficiency": 75, "BoilDuration": 60,
    },
]

PROFILE_NUMBERS = ("PreBoilVolume", "PostBoilVolume", "VolumeToFermenter", "VolumeWaterAdded",
                   "VolumeAtPitching", "FinishedBatchVolume", "MTThermalMass", "WaterGrainRatio",
                   "ExtractEfficiency")


def profile(spec):
    result = {"UUID": stable_uuid("Profiles", spec["ProfileName"]), "ProfileName": spec["ProfileName"]}
    for key in PROFILE_NUMBERS:
        result[key] = number_text(spec[key])
    result["BoilDuration"] = "%d" % spec["BoilDuration"]
    result["PreferredRecipeType"] = spec["PreferredRecipeType"]
    result["PreferredSpargeMethod"] = spec["PreferredSpargeMethod"]
    result["PreferredMashSchedule"] = stable_uuid("Mash Schedules", spec["PreferredMashSchedule"])
    result["PreferredBaseWaterUUID"] = NO_WATER["UUID"]
    result["PreferredTargetWaterUUID"] = NO_WATER["UUID"]
    return result


# ---- Styles -----------------------------------------------------------------------------------

STYLE_KEYS = ("UUID", "Name", "Category", "Type", "CarbonationVolumes", "MinOG", "MaxOG", "MinFG",
              "MaxFG", "MinIBU", "MaxIBU", "MinColor", "MaxColor", "MinABV", "MaxABV", "CategoryName")


def style(item):
    # A style record is used exactly as loaded, so every value stays the data's own text.
    return {key: str(item.get(key, "0" if key.startswith(("Min", "Max")) else ""))
            for key in STYLE_KEYS}


# ---- Writing ----------------------------------------------------------------------------------

def by_uuid(items):
    result = {}
    for item in items:
        if item["UUID"] in result:
            raise SystemExit("duplicate UUID %s" % item["UUID"])
        result[item["UUID"]] = item
    return result


def write(folder, name, items, key=None):
    path = os.path.join(folder, name + ".plist")
    with open(path, "wb") as f:
        plistlib.dump({"Version": VERSIONS[name], key or name: items}, f, sort_keys=True)
    count = len(items)
    print("%-18s %4d items  %s" % (name, count, os.path.relpath(path)))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "..", "shared", "data")
    out = os.path.join(root, "Resources", "lists")
    os.makedirs(out, exist_ok=True)

    write(out, "Fermentables", by_uuid(map(fermentable, load(data, "fermentables.json"))))
    write(out, "Hops", by_uuid(map(hop, load(data, "hops.json"))))
    write(out, "OtherIngredients", by_uuid(map(other_ingredient, load(data, "other-ingredients.json"))))
    write(out, "Yeasts", by_uuid([NO_YEAST] + list(map(yeast, load(data, "yeasts.json")))))
    write(out, "Mash Schedules", by_uuid(schedule(name, steps) for name, steps in SCHEDULES))
    write(out, "Profiles", by_uuid(map(profile, PROFILES)))
    write(out, "Waters", [NO_WATER] + list(map(water, load(data, "waters.json"))))
    write(out, "Retailers", [])
    write(out, "BJCPStyles-2008", list(map(style, load(data, "styles-bjcp-2008.json"))), "Styles")
    write(out, "BJCPStyles-2015", list(map(style, load(data, "styles-bjcp-2015.json"))), "Styles")


if __name__ == "__main__":
    main()
