// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one list of the keys of the stored records (recipes, batches, their additions and actuals,
// library items) and of the fixed texts stored under them. The keys themselves are the stored
// format and never change; code names them from here, or better reads through the typed views
// (BRWRecipeView, BRWBatchView, BRWAdditionView, BRWLibraryItemView, BRWInventoryLotView), so a
// misspelt key does not compile. Add a key here when code first needs it.
//
// A view reads a figure by its numeric value (an absent key reads 0 or ""). Code that shows a
// figure hands the transformer the stored entry itself (record[BRWRecordKeys::X]): its text may
// carry a mark (a trailing "+") that a number would lose. Flags read by the editor with
// Value::boolValue() (which also takes "Y..."/"T..." words) are read by key too, as the views'
// flags read "> 0.2" only.

#include <QString>

namespace BRWRecordKeys
{

// Every record.
inline const QString UUID = QStringLiteral("UUID");
inline const QString DateLastModified = QStringLiteral("DateLastModified");
inline const QString Description = QStringLiteral("Description");

// Recipe identity and settings.
inline const QString RecipeTitle = QStringLiteral("RecipeTitle");
inline const QString StyleUUID = QStringLiteral("StyleUUID");
inline const QString StyleGuidelinesSource = QStringLiteral("StyleGuidelinesSource");
// A style's name, under which recipes before "StyleUUID" named their style.
inline const QString Style = QStringLiteral("Style");
inline const QString Profile = QStringLiteral("Profile");
inline const QString ProfileName = QStringLiteral("ProfileName");
inline const QString PreferredSpargeMethod = QStringLiteral("PreferredSpargeMethod");
inline const QString MashType = QStringLiteral("MashType");
inline const QString BoilDuration = QStringLiteral("BoilDuration");
inline const QString FermentationTemperature = QStringLiteral("FermentationTemperature");
inline const QString Notes = QStringLiteral("Notes");
// A batch's notes by stage of the brew day (its "Notes" are the recipe's).
inline const QString BatchNotes = QStringLiteral("BatchNotes");
inline const QString BoilNotes = QStringLiteral("BoilNotes");
inline const QString FermentationNotes = QStringLiteral("FermentationNotes");
inline const QString PackagingNotes = QStringLiteral("PackagingNotes");
inline const QString TastingNotes = QStringLiteral("TastingNotes");

// Water and salts: each salt as a weight in grams and as the concentration it gives.
inline const QString TargetWaterProfileUsedUUID = QStringLiteral("TargetWaterProfileUsedUUID");
inline const QString BaseWaterProfileUsedUUID = QStringLiteral("BaseWaterProfileUsedUUID");
inline const QString WaterProfileUsed = QStringLiteral("WaterProfileUsed");
inline const QString MgSO4 = QStringLiteral("MgSO4");
inline const QString CaCO3 = QStringLiteral("CaCO3");
inline const QString CaSO4 = QStringLiteral("CaSO4");
inline const QString NaCl = QStringLiteral("NaCl");
inline const QString CaCl2 = QStringLiteral("CaCl2");
inline const QString NaHCO3 = QStringLiteral("NaHCO3");
inline const QString MgSO4InGrammes = QStringLiteral("MgSO4InGrammes");
inline const QString CaCO3InGrammes = QStringLiteral("CaCO3InGrammes");
inline const QString CaSO4InGrammes = QStringLiteral("CaSO4InGrammes");
inline const QString NaClInGrammes = QStringLiteral("NaClInGrammes");
inline const QString CaCl2InGrammes = QStringLiteral("CaCl2InGrammes");
inline const QString NaHCO3InGrammes = QStringLiteral("NaHCO3InGrammes");

// Recipe volumes and settings.
inline const QString PreBoilWortVolume = QStringLiteral("PreBoilWortVolume");
inline const QString FinalWortVolume = QStringLiteral("FinalWortVolume");
inline const QString VolumeToFermenter = QStringLiteral("VolumeToFermenter");
inline const QString VolumeAtPitching = QStringLiteral("VolumeAtPitching");
inline const QString FinalBatchVolume = QStringLiteral("FinalBatchVolume");
inline const QString VolumeWaterAdded = QStringLiteral("VolumeWaterAdded");
inline const QString MashEfficiency = QStringLiteral("MashEfficiency");
inline const QString WortFermentability = QStringLiteral("WortFermentability");
inline const QString SteepDuration = QStringLiteral("SteepDuration");
inline const QString SteepTemperature = QStringLiteral("SteepTemperature");
inline const QString Attenuation = QStringLiteral("Attenuation");
inline const QString MashSchedule = QStringLiteral("MashSchedule");
inline const QString Steps = QStringLiteral("Steps");
inline const QString StepType = QStringLiteral("StepType");
inline const QString Temperature = QStringLiteral("Temperature");
inline const QString ScheduleName = QStringLiteral("ScheduleName");
inline const QString Duration = QStringLiteral("Duration");
inline const QString Acid = QStringLiteral("Acid");
inline const QString MashpH = QStringLiteral("MashpH");
inline const QString Carbonation = QStringLiteral("Carbonation");
inline const QString CarbonationVolumes = QStringLiteral("CarbonationVolumes");
inline const QString Conditioning = QStringLiteral("Conditioning");

// Addition arrays and addition keys.
inline const QString FermentableIngredients = QStringLiteral("FermentableIngredients");
inline const QString HopIngredients = QStringLiteral("HopIngredients");
inline const QString YeastIngredients = QStringLiteral("YeastIngredients");
inline const QString OtherIngredients = QStringLiteral("OtherIngredients");
inline const QString Amount = QStringLiteral("Amount");
inline const QString IsGrain = QStringLiteral("IsGrain");
inline const QString Extract = QStringLiteral("Extract");
inline const QString Moisture = QStringLiteral("Moisture");
inline const QString Color = QStringLiteral("Color");
inline const QString When = QStringLiteral("When");
inline const QString Ingredient = QStringLiteral("Ingredient");
inline const QString Form = QStringLiteral("Form");
inline const QString Minutes = QStringLiteral("Minutes");
inline const QString Alpha = QStringLiteral("Alpha");
inline const QString Batches = QStringLiteral("Batches");
inline const QString IngredientDeducted = QStringLiteral("IngredientDeducted");
inline const QString YeastAmountType = QStringLiteral("YeastAmountType");
inline const QString UsageNote = QStringLiteral("UsageNote");

// Style guideline entries: the ranges a style allows, as text ("0" where it sets none).
inline const QString Category = QStringLiteral("Category");
inline const QString MinOG = QStringLiteral("MinOG");
inline const QString MaxOG = QStringLiteral("MaxOG");
inline const QString MinFG = QStringLiteral("MinFG");
inline const QString MaxFG = QStringLiteral("MaxFG");
inline const QString MinColor = QStringLiteral("MinColor");
inline const QString MaxColor = QStringLiteral("MaxColor");
inline const QString MinABV = QStringLiteral("MinABV");
inline const QString MaxABV = QStringLiteral("MaxABV");
inline const QString MinIBU = QStringLiteral("MinIBU");
inline const QString MaxIBU = QStringLiteral("MaxIBU");

// Library item names (an addition carries its item's).
inline const QString Variety = QStringLiteral("Variety");
inline const QString Name = QStringLiteral("Name");
inline const QString Cost = QStringLiteral("Cost");

// Inventory lots (an addition's "Batches" holds copies of them).
inline const QString BatchName = QStringLiteral("BatchName");
inline const QString IngredientType = QStringLiteral("IngredientType");
inline const QString AmountInStock = QStringLiteral("AmountInStock");
inline const QString DeliveredOn = QStringLiteral("DeliveredOn");

// Derived recipe values.
inline const QString ExpectedColor = QStringLiteral("ExpectedColor");
inline const QString ExpectedPreBoilGravity = QStringLiteral("ExpectedPreBoilGravity");
inline const QString GravityForIBUCalcs = QStringLiteral("GravityForIBUCalcs");
inline const QString ExpectedOriginalGravity = QStringLiteral("ExpectedOriginalGravity");
inline const QString ExpectedFinalGravity = QStringLiteral("ExpectedFinalGravity");
inline const QString ExpectedABV = QStringLiteral("ExpectedABV");
inline const QString ExpectedABW = QStringLiteral("ExpectedABW");
inline const QString ApparentAttenuation = QStringLiteral("ApparentAttenuation");
inline const QString ExpectedIBU = QStringLiteral("ExpectedIBU");
inline const QString MCUForAddition = QStringLiteral("MCUForAddition");
inline const QString GravityPointsForAddition = QStringLiteral("GravityPointsForAddition");
inline const QString MCUPercentage = QStringLiteral("MCUPercentage");
inline const QString ColorForAdditionInSRM = QStringLiteral("ColorForAdditionInSRM");
inline const QString ColorForAdditionInEBC = QStringLiteral("ColorForAdditionInEBC");
inline const QString Percentage = QStringLiteral("Percentage");
inline const QString IBUForAddition = QStringLiteral("IBUForAddition");

// Batch keys.
inline const QString BatchTitle = QStringLiteral("BatchTitle");
inline const QString DateBrewed = QStringLiteral("DateBrewed");
inline const QString DateRacked = QStringLiteral("DateRacked");
inline const QString DatePackaged = QStringLiteral("DatePackaged");
inline const QString DateReady = QStringLiteral("DateReady");
inline const QString OriginalRecipe = QStringLiteral("OriginalRecipe");
inline const QString AdjustedInventory = QStringLiteral("AdjustedInventory");
inline const QString Actuals = QStringLiteral("Actuals");
inline const QString ModifiedRecipe = QStringLiteral("ModifiedRecipe");
inline const QString SpargeMethod = QStringLiteral("SpargeMethod");
inline const QString MTThermalMass = QStringLiteral("MTThermalMass");
inline const QString WaterGrainRatio = QStringLiteral("WaterGrainRatio");
inline const QString RoomTemperature = QStringLiteral("RoomTemperature");
inline const QString PreBoilHydroReading = QStringLiteral("PreBoilHydroReading");
inline const QString OGHydroReading = QStringLiteral("OGHydroReading");
inline const QString FGHydroReading = QStringLiteral("FGHydroReading");
inline const QString PreBoilTemp = QStringLiteral("PreBoilTemp");
inline const QString OGTemp = QStringLiteral("OGTemp");
inline const QString FGTemp = QStringLiteral("FGTemp");
inline const QString HydrometerCalibratedAt = QStringLiteral("HydrometerCalibratedAt");
inline const QString PreBoilGrav = QStringLiteral("PreBoilGrav");
inline const QString OG = QStringLiteral("OG");
inline const QString FG = QStringLiteral("FG");
inline const QString ActualMashEfficiency = QStringLiteral("ActualMashEfficiency");
inline const QString IBU = QStringLiteral("IBU");
inline const QString ABV = QStringLiteral("ABV");
inline const QString ABW = QStringLiteral("ABW");
inline const QString RealAttenuation = QStringLiteral("RealAttenuation");

// Fixed texts.
inline const QString InMashSteeped = QStringLiteral("In Mash/Steeped");
inline const QString StartOfBoil = QStringLiteral("Start Of Boil");
inline const QString InMash = QStringLiteral("In Mash");
inline const QString FirstWortHopped = QStringLiteral("First Wort Hopped");
inline const QString InFermenter = QStringLiteral("In Fermenter");
inline const QString DryHopped = QStringLiteral("Dry-Hopped");
inline const QString PelletizedHops = QStringLiteral("Pelletized Hops");
inline const QString LoosePelletHops = QStringLiteral("Loose Pellet Hops");
inline const QString BrewInABag = QStringLiteral("Brew in a Bag/No Sparge");
inline const QString RaiseByInfusion = QStringLiteral("Raise by infusion to");
inline const QString CommercialPack = QStringLiteral("Commercial Pack");
inline const QString Slurry = QStringLiteral("Slurry");

// Preferences the calculations read.
inline const QString BeerColorFormulaDefault = QStringLiteral("BeerColorFormula");
inline const QString HopFormulaDefault = QStringLiteral("HopFormula");
inline const QString FirstWortHopAdjustmentDefault = QStringLiteral("FirstWortHopAdjustment");
inline const QString MashHopAdjustmentDefault = QStringLiteral("MashHopAdjustment");
inline const QString BoilingPointDefault = QStringLiteral("Boiling Point");

// Library items: who makes, grows or sells them, and what a yeast is.
inline const QString Brewer = QStringLiteral("Brewer");
inline const QString Laboratory = QStringLiteral("Laboratory");
inline const QString Origin = QStringLiteral("Origin");
inline const QString Supplier = QStringLiteral("Supplier");
// A yeast's kind of beer ("Ale", "Lager"); "YeastType" its form ("Dry", "Liquid").
inline const QString BeerType = QStringLiteral("BeerType");
inline const QString YeastType = QStringLiteral("YeastType");
// A style's kind ("Ale", "Lager", ...); a recipe group's kind.
inline const QString Type = QStringLiteral("Type");
// "1": a fermentable addition that must be mashed.
inline const QString MustBeMashed = QStringLiteral("MustBeMashed");

// A water profile's ions, in parts per million.
inline const QString Calcium = QStringLiteral("Calcium");
inline const QString Carbonate = QStringLiteral("Carbonate");
inline const QString Chloride = QStringLiteral("Chloride");
inline const QString Magnesium = QStringLiteral("Magnesium");
inline const QString Sodium = QStringLiteral("Sodium");
inline const QString Sulfate = QStringLiteral("Sulfate");

// An equipment profile's volumes and preferences.
inline const QString ExtractEfficiency = QStringLiteral("ExtractEfficiency");
inline const QString FinishedBatchVolume = QStringLiteral("FinishedBatchVolume");
inline const QString PostBoilVolume = QStringLiteral("PostBoilVolume");
inline const QString PreBoilVolume = QStringLiteral("PreBoilVolume");
inline const QString PreferredBaseWaterUUID = QStringLiteral("PreferredBaseWaterUUID");
inline const QString PreferredTargetWaterUUID = QStringLiteral("PreferredTargetWaterUUID");
inline const QString PreferredMashSchedule = QStringLiteral("PreferredMashSchedule");
inline const QString PreferredRecipeType = QStringLiteral("PreferredRecipeType");

// A mash schedule's layout version.
inline const QString Version = QStringLiteral("Version");

// An inventory lot's "IngredientType"s (a yeast's "Yeast" is also the older recipes' yeast key).
inline const QString Fermentable = QStringLiteral("Fermentable");
inline const QString Hop = QStringLiteral("Hop");
inline const QString Other = QStringLiteral("Other");
inline const QString Yeast = QStringLiteral("Yeast");
inline const QString IngredientUUID = QStringLiteral("IngredientUUID");
inline const QString ExpiresOn = QStringLiteral("ExpiresOn");
inline const QString Location = QStringLiteral("Location");

// Hop forms (besides "Loose Pellet Hops" and "Pelletized Hops").
inline const QString BaggedPelletHops = QStringLiteral("Bagged Pellet Hops");
inline const QString BaggedWholeHops = QStringLiteral("Bagged Whole Hops");
inline const QString LooseWholeHops = QStringLiteral("Loose Whole Hops");

// Suppliers and their orders. An order item's "Status" is one of the fixed texts OnOrder and Delivered.
inline const QString Email = QStringLiteral("Email");
inline const QString Homepage = QStringLiteral("Homepage");
inline const QString Phone = QStringLiteral("Phone");
inline const QString SupplierName = QStringLiteral("SupplierName");
inline const QString SupplierUUID = QStringLiteral("SupplierUUID");
inline const QString OrderItems = QStringLiteral("OrderItems");
inline const QString OrderDate = QStringLiteral("OrderDate");
inline const QString DeliveryDate = QStringLiteral("DeliveryDate");
inline const QString Status = QStringLiteral("Status");
inline const QString OnOrder = QStringLiteral("OnOrder");
inline const QString Delivered = QStringLiteral("Delivered");

// Recipe groups: a group's name, its "Type" and the "UUID"s of its recipes; a store's groups.
inline const QString GroupName = QStringLiteral("GroupName");
inline const QString Groups = QStringLiteral("Groups");
inline const QString KeysOfContents = QStringLiteral("KeysOfContents");

// A batch object's date of brewing, as the store's batch table names it.
inline const QString DateBrewedAttribute = QStringLiteral("dateBrewed");

// A recipe file: its recipes, the pictures it carries for each recipe and batch, and what older files kept:
// the recipe a batch was brewed from, its gravities beside the readings (before "Actuals") and the
// yeast packs.
inline const QString Recipes = QStringLiteral("Recipes");
inline const QString Images = QStringLiteral("Images");
inline const QString RecipeAtCreation = QStringLiteral("RecipeAtCreation");
inline const QString MeasuredFG = QStringLiteral("MeasuredFG");
inline const QString MeasuredOG = QStringLiteral("MeasuredOG");
inline const QString YeastAmount = QStringLiteral("YeastAmount");

// More preferences: the unit system (0 US, 1 UK, 2 metric), the hop forms' bitterness, the hydrometer.
inline const QString UnitsDefault = QStringLiteral("Units");
inline const QString BaggedHopAdjustmentDefault = QStringLiteral("BaggedHopAdjustment");
inline const QString BaggedPelletHopAdjustmentDefault = QStringLiteral("BaggedPelletHopAdjustment");
inline const QString PelletHopAdjustmentDefault = QStringLiteral("PelletHopAdjustment");
inline const QString HydrometerCalibrationTempDefault = QStringLiteral("HydrometerCalibrationTemp");

} // namespace BRWRecordKeys
