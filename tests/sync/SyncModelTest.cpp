// SPDX-License-Identifier: GPL-3.0-or-later
// The brewer's expectations of sync (SyncModelOracle.h), held against random days with the desktop
// and one or two handhelds (SyncModelRun.h): a few seeds here; scripts/sync-model.sh runs hundreds
// on demand through the variables below and prints each violation as a short, replayable sequence.
//   ZYMORA_SYNC_MODEL_SEEDS      seeds, "1-200" or "3,7,9"
//   ZYMORA_SYNC_MODEL_STEPS      steps of each run (200)
//   ZYMORA_SYNC_MODEL_HANDHELDS  "1", "2" or "1,2"
//   ZYMORA_SYNC_MODEL_CLOCKS     seconds the handhelds run ahead, taken in turn by seed ("0,30,-30,...")
//   ZYMORA_SYNC_MODEL_FAULTS     the share of exchanges with a lost last message or a killed desktop (0.3)
//   ZYMORA_SYNC_MODEL_SHRINK     seconds spent shrinking the first example of each violation (60)
//   ZYMORA_SYNC_MODEL_IDENTITY   1: both handhelds carry one sync identity
//   ZYMORA_SYNC_MODEL_REPLAY     one sequence as a report gives it, "settings;steps", or a seed's
//                                own steps, "settings;"
#include "SyncModelRun.h"

#include <QProcessEnvironment>

#include <iostream>
#include <set>

using namespace SyncModel;

namespace
{

struct Row {
    unsigned seed;
    int steps;
    int handhelds;
    int clockAhead[2];
    double faults;
    // A sequence the model once found, replayed as it stands ("settings;steps", as a report
    // gives it) in place of the seed's own days.
    const char *replay = nullptr;
};

// A few days of every kind: clocks together and apart both ways, one and two handhelds, with and
// without faults. The sixth-seed and fifteenth-seed days broke before the deletions that follow a
// finished exchange travelled (the handheld's clock 30 s behind; two handhelds without faults).
const Row kRows[] = {
    { 1, 40, 1, { 0, 0 }, 0.0 },
    { 6, 40, 1, { -30, 0 }, 0.3 },
    { 3, 40, 1, { 30, 0 }, 0.3 },
    { 14, 40, 1, { -120, 0 }, 0.3 },
    { 9, 40, 1, { -3600, 0 }, 0.3 },
    { 15, 40, 2, { 0, 0 }, 0.0 },
    { 16, 40, 2, { 30, -120 }, 0.3 },
    { 21, 40, 2, { -120, 30 }, 0.3 },
    // What the log says of a recipe kept for a batch added to it on the desktop after the handheld
    // deleted it (it said the recipe had changed, whoever started), or for an edit that brought
    // back its picture or went without its batch (it said nothing, though the handheld asked for
    // a picture it had or deleted a batch it had); of a picture kept for the second time against
    // a handheld that never had it (it said the recipe had changed); of a hop the handheld dropped
    // after an exchange whose end the desktop could not confirm, and of an item given again (it
    // said both that it was given again and that it had changed here).
    { 0, 0, 0, {}, 0,
        "1.200.1.0.0.0;1.1.0.10.33.0.0.0.0,1.1.3.0.0.0.1.0.11,1.0.0.11.37.33.0.0.0,1.1.2.10.33.0.0.0.0,"
        "1.1.3.0.0.0.1.0.11" },
    { 0, 0, 0, {}, 0,
        "1.200.1.0.0.0;1.1.0.10.33.0.0.0.0,1.1.3.0.0.0.1.0.11,1.0.0.11.37.33.0.0.0,1.1.2.10.33.0.0.0.0,"
        "1.1.3.0.0.0.0.0.11" },
    { 0, 0, 0, {}, 0,
        "1.200.1.0.0.0;1.0.0.12.50.2.0.0.0,1.1.3.0.0.0.1.0.0,1.0.1.10.2.0.0.0.0,1.1.2.10.2.0.0.0.0,"
        "1.1.3.0.0.0.0.0.0" },
    { 0, 0, 0, {}, 0,
        "1.200.1.0.0.0;1.0.0.11.51.2.0.0.0,1.1.3.0.0.0.1.0.0,1.1.3.0.0.0.0.0.0,1.0.1.10.2.0.0.0.0,"
        "1.1.2.10.2.0.0.0.0,1.1.3.0.0.0.0.0.0" },
    { 0, 0, 0, {}, 0,
        "48.200.2.-3600.-30.30;1.1.0.10.35.0.0.0.0,1.1.3.0.0.0.1.1.38,1.2.3.0.0.0.1.0.22,1.0.0.11.51.35.0.0."
        "0,"
        "1.2.2.10.35.0.0.0.0,1.2.3.0.0.0.1.0.26" },
    { 0, 0, 0, {}, 0,
        "35.200.2.0.0.0;1.2.0.10.24.0.0.0.0,1.2.3.0.0.0.1.0.31,1.1.3.0.0.0.1.0.19,1.1.0.12.64.24.0.0.0,"
        "1.1.3.0.0.0.0.0.32,1.2.0.12.65.24.0.0.0,1.2.3.0.0.0.0.0.16,1.2.1.10.24.0.0.0.0,1.2.3.0.0.0.0.0.37" },
    { 0, 0, 0, {}, 0,
        "46.200.2.-120.0.30;1.2.0.10.21.0.0.0.0,1.2.3.0.0.0.1.0.8,1.0.0.12.45.21.0.0.0,1.2.0.12.46.21.0.0.0,"
        "1.2.3.0.0.0.0.2.30,1.2.2.10.21.0.0.0.0,1.2.3.0.0.0.0.0.39" },
    { 0, 0, 0, {}, 0,
        "12.200.2.3600.30.30;1.1.3.0.0.0.1.0.19,1.2.3.0.0.0.1.1.9,1.2.0.1.25.0.0.0.0,1.2.3.0.0.0.0.0.5,"
        "1.2.3.0.0.0.1.0.30,1.1.3.0.0.0.1.0.35,1.1.2.1.25.0.0.0.0,1.1.3.0.0.0.0.0.2" },
    { 0, 0, 0, {}, 0,
        "12.200.2.3600.30.30;1.0.0.2.30.0.0.0.0,1.1.3.0.0.0.0.0.19,1.0.1.2.30.0.0.0.0,1.1.3.0.0.0.1.0.1,"
        "1.1.2.2.30.0.0.0.0,1.1.3.0.0.0.1.0.9" },
    // A recipe, batch or picture the handheld asks for again that it lacked at the end of the last
    // exchange (kept here against its deletion after a sync the desktop started), which came back
    // without a word; a picture added on the handheld to a recipe the desktop then changed later,
    // deleted on both when the desktop started; the picture the handheld drops as it takes the
    // desktop's later copy, named without its recipe; a recipe the desktop gave in a sync whose
    // end it could not confirm, back on the handheld without a word.
    { 0, 0, 0, {}, 0,
        "30.200.1.0.0.0;1.0.0.11.14.2.0.0.0,1.1.3.0.0.0.1.0.1,1.1.2.11.14.0.0.0.0,1.1.3.0.0.0.0.0.14,"
        "1.1.3.0.0.0.0.0.36" },
    { 0, 0, 0, {}, 0,
        "20.200.1.0.0.0;1.1.0.10.44.0.0.0.0,1.1.3.0.0.0.1.0.15,1.1.0.12.55.44.0.0.0,1.0.1.10.44.0.0.0.0,"
        "1.1.3.0.0.0.1.0.25,1.1.3.0.0.0.1.0.2" },
    { 0, 0, 0, {}, 0,
        "30.200.1.0.0.0;1.1.3.0.0.0.0.0.26,1.1.0.12.4.2.0.0.0,1.0.0.12.6.2.0.0.0,1.1.3.0.0.0.0.0.10" },
    { 0, 0, 0, {}, 0,
        "1.200.1.0.0.0;1.0.0.10.28.0.0.0.0,1.1.3.0.0.0.1.0.5,1.0.0.11.41.28.0.0.0,1.1.2.10.28.0.0.0.0,"
        "1.1.3.0.0.0.0.0.17" },
    // A hop the second handheld deleted and the desktop kept for its edit, edited here again and
    // taken back by that handheld's rule at the next sync it starts: the log said nothing.
    { 0, 0, 0, {}, 0,
        "1.300.2.0.0.0;120.2.0.1.4.0.0.0.0,30000.2.3.0.0.0.1.0.36,1.2.2.1.4.0.0.0.0,300000.0.1.1.4.0.0.0.0,"
        "1000.2.3.0.0.0.0.0.6,30000.0.1.1.4.0.0.0.0,120.2.3.0.0.0.0.0.32" },
    // A picture the second handheld added to a recipe this computer then gave a picture of its own,
    // kept on both as this computer started with it, and never taken to the first handheld, whose
    // copy of the recipe is dated the same.
    { 0, 0, 0, {}, 0,
        "136.200.2.0.0.0;1.2.0.10.22.0.0.0.0,1.2.3.0.0.0.0.0.10,1.2.0.12.35.22.0.0.0,1.0.0.12.40.22.0.0.0,"
        "1.1.3.0.0.0.0.0.19,1.2.3.0.0.0.1.0.26,1.1.3.0.0.0.1.0.7" },
    // A recipe, batch or picture deleted here after a sync that brought it, whose deletion went in
    // a sync whose last message the handheld never received: the next sync brought it back.
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.18.0.0.0.0,1.1.3.0.0.0.1.0.14,1.0.2.10.18.0.0.0.0,1.1.3.0.0.0.1.1.27,"
        "1.1.3.0.0.0.1.0.31" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.4.0.0.0.0,1.1.0.11.18.4.0.0.0,1.1.3.0.0.0.1.0.14,1.0.2.11.18.4.0.0.0,"
        "1.1.3.0.0.0.1.1.27,1.1.3.0.0.0.1.0.31" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.4.0.0.0.0,1.1.0.12.18.4.0.0.0,1.1.3.0.0.0.1.0.14,1.0.2.12.18.4.0.0.0,"
        "1.1.3.0.0.0.1.1.27,1.1.3.0.0.0.1.0.31" },
    // A recipe or batch made on either side, kept here from a sync the handheld started whose last
    // message never came, then deleted on the handheld: the next sync this computer started gave it
    // back, as nothing was recorded of the sync it was kept from.
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.14.0.0.0.0,1.1.3.0.0.0.0.1.37,1.1.2.10.14.0.0.0.0,1.1.3.0.0.0.1.0.14" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.0.0.10.14.0.0.0.0,1.1.3.0.0.0.0.1.37,1.1.2.10.14.0.0.0.0,1.1.3.0.0.0.1.0.14" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.0.0.10.28.0.0.0.0,1.0.0.11.41.28.0.0.0,1.1.3.0.0.0.0.1.31,1.1.2.11.41.0.0.0.0,"
        "1.1.3.0.0.0.1.0.20" },
    // A batch, recipe or picture deleted here that a handheld whose clock runs behind keeps, its
    // rule taking this computer's copy for one made there since, when it starts: the log said
    // nothing of the two devices differing.
    { 0, 0, 0, {}, 0,
        "1.300.1.-3600.0.0;1.0.0.10.28.0.0.0.0,1.0.0.11.41.28.0.0.0,1.1.3.0.0.0.0.0.31,1.0.2.11.41.0.0.0.0,"
        "1.1.3.0.0.0.0.0.20" },
    { 0, 0, 0, {}, 0,
        "1.300.1.-3600.0.0;1.0.0.10.28.0.0.0.0,1.1.3.0.0.0.0.0.31,1.0.2.10.28.0.0.0.0,1.1.3.0.0.0.0.0.20" },
    { 0, 0, 0, {}, 0,
        "20.200.2.-3600.-30.30;1.0.0.12.4.2.0.0.0,1.1.3.0.0.0.0.1.34,1.2.3.0.0.0.1.0.3,1.1.2.12.4.0.0.0.0,"
        "1.1.3.0.0.0.1.1.40,1.2.3.0.0.0.0.0.14" },
    // A recipe changed here and given in a sync the desktop started whose last message never came,
    // then edited on the handheld: the handheld's edit replaced this computer's change without a
    // word, whoever started next.
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.0.0.10.8.0.0.0.0,1.1.3.0.0.0.1.0.13,1.0.0.12.56.8.0.0.0,1.1.3.0.0.0.1.1.34,"
        "1.1.1.10.8.0.0.0.0,1.1.3.0.0.0.1.0.8" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.0.0.10.8.0.0.0.0,1.1.3.0.0.0.1.0.13,1.0.1.10.8.0.0.0.0,1.1.3.0.0.0.1.1.34,"
        "1.1.1.10.8.0.0.0.0,1.1.3.0.0.0.0.0.8" },
    // A picture the second handheld deleted, then kept by the first, which had it and added one of
    // its own: its copy of the recipe, the later, brought the deleted picture back here without a
    // word at the next sync the desktop started.
    { 0, 0, 0, {}, 0,
        "72.200.2.0.0.0;1.2.3.0.0.0.1.0.15,1.2.0.12.27.2.0.0.0,1.2.3.0.0.0.0.0.27,1.2.2.12.27.0.0.0.0,"
        "1.1.3.0.0.0.0.0.29,1.1.0.12.50.2.0.0.0,1.2.3.0.0.0.1.0.20,1.1.3.0.0.0.0.0.5,1.1.3.0.0.0.0.0.13,"
        "1.1.3.0.0.0.1.0.13" },
    // All clocks right, no fault: a batch changed here that the handheld deleted or changed
    // earlier came back, or replaced its change, without a word when the handheld started; and at
    // the next sync either side starts, the batch kept here against the handheld's deletion, or
    // the change kept here over its own, given to it without a word.
    { 0, 0, 0, {}, 0,
        "30.200.1.0.0.0;1.0.0.11.14.2.0.0.0,1.1.3.0.0.0.1.0.19,1.0.1.11.14.0.0.0.0,1.1.2.11.14.0.0.0.0,"
        "1.1.3.0.0.0.0.0.14,1.1.3.0.0.0.1.0.19" },
    { 0, 0, 0, {}, 0,
        "30.200.2.0.0.0;1.1.3.0.0.0.0.0.10,1.1.0.11.13.2.0.0.0,1.1.3.0.0.0.1.0.19,1.2.3.0.0.0.1.0.38,"
        "1.2.1.11.13.0.0.0.0,1.0.1.11.13.0.0.0.0,1.2.3.0.0.0.0.0.14" },
    { 0, 0, 0, {}, 0,
        "21.200.1.0.0.0;1.1.0.10.23.0.0.0.0,1.1.0.11.39.23.0.0.0,1.1.3.0.0.0.0.0.35,1.1.1.11.39.0.0.0.0,"
        "1.0.1.11.39.0.0.0.0,1.1.3.0.0.0.0.0.23,1.1.3.0.0.0.0.0.35" },
    { 0, 0, 0, {}, 0,
        "21.200.1.0.0.0;1.1.0.10.23.0.0.0.0,1.1.0.11.39.23.0.0.0,1.1.3.0.0.0.0.0.35,1.1.1.11.39.0.0.0.0,"
        "1.0.1.11.39.0.0.0.0,1.1.3.0.0.0.0.0.23,1.1.3.0.0.0.1.0.35" },
    // A recipe the handheld deleted, kept here for a batch added to it when the handheld started,
    // given back without a word at the next sync this computer started.
    { 0, 0, 0, {}, 0,
        "54.200.1.0.0.0;1.0.0.10.34.0.0.0.0,1.1.3.0.0.0.1.0.6,1.1.3.0.0.0.1.0.30,1.1.2.10.34.0.0.0.0,"
        "1.0.0.11.42.34.0.0.0,1.1.3.0.0.0.0.0.38,1.1.3.0.0.0.1.0.35" },
    // A yeast changed here and given in a sync the desktop started, then deleted on a second
    // handheld whose clock runs an hour behind, which starts next: offered with its own date, not
    // knowing whether that sync had reached the handheld although the fermentables already showed
    // it had, the yeast was taken back there without a word.
    { 0, 0, 0, {}, 0,
        "1.300.2.120.-3600.0;1.1.0.3.7.0.0.0.0,1.1.3.0.0.0.1.0.0,1.2.3.0.0.0.0.1.0,1.0.1.3.7.0.0.0.0,"
        "1.0.0.0.35.0.0.0.0,1.2.3.0.0.0.1.0.0,1.2.2.3.7.0.0.0.0,1.2.3.0.0.0.0.0.0" },
    // A picture that joined this computer's copy of a recipe without dating it (from the other
    // handheld, or given in a sync whose last message the handheld never received) stayed here
    // alone without a word when the handheld, holding the copy of the same date, started: after a
    // sync cut off here, or because the record said the handheld had the picture.
    { 0, 0, 0, {}, 0,
        "13.200.2.0.0.0;1.2.0.10.13.0.0.0.0,1.2.3.0.0.0.0.0.24,1.2.0.12.33.13.0.0.0,1.0.0.12.35.13.0.0.0,"
        "1.1.3.0.0.0.0.0.21,1.2.3.0.0.0.1.0.13,1.1.3.0.0.0.0.2.15,1.1.3.0.0.0.0.0.2" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.3.0.0.0.0.0.0,1.0.0.12.4.2.0.0.0,1.1.0.12.8.2.0.0.0,1.1.3.0.0.0.1.1.6,"
        "1.1.3.0.0.0.0.0.0" },
    // A picture one handheld deleted, whose deletion this computer sent the other in a sync whose
    // last message never came, then kept there in an edit of its recipe: the next sync with that
    // handheld brought it back here, and the first handheld got it back without a word, whoever
    // started.
    { 0, 0, 0, {}, 0,
        "1.300.2.0.0.0;1.0.0.12.27.2.0.0.0,1.1.3.0.0.0.0.0.0,1.2.3.0.0.0.0.0.0,1.1.2.12.27.0.0.0.0,"
        "1.1.3.0.0.0.0.0.0,1.2.3.0.0.0.1.1.0,1.2.1.10.2.0.0.0.0,1.2.3.0.0.0.1.0.0,1.1.3.0.0.0.1.0.0" },
    { 0, 0, 0, {}, 0,
        "1.300.2.0.0.0;1.0.0.12.27.2.0.0.0,1.1.3.0.0.0.0.0.0,1.2.3.0.0.0.0.0.0,1.1.2.12.27.0.0.0.0,"
        "1.1.3.0.0.0.0.0.0,1.2.3.0.0.0.1.1.0,1.2.1.10.2.0.0.0.0,1.2.3.0.0.0.1.0.0,1.1.3.0.0.0.0.0.0" },
    // A recipe the handheld deleted, kept here for a batch added to it and given back in a sync
    // this computer started whose last message never came: the next sync this computer started
    // gave it back once more without a word, as the record of that sync had taken it for held
    // there.
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.14.0.0.0.0,1.0.0.7.27.0.0.0.0,1.1.3.0.0.0.1.0.0,1.0.0.11.35.14.0.0.0,"
        "1.0.1.7.27.0.0.0.0,1.1.2.10.14.0.0.0.0,1.1.3.0.0.0.1.1.0,1.1.3.0.0.0.1.0.0" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.8.28.0.0.0.0,1.1.0.10.42.0.0.0.0,1.1.3.0.0.0.0.0.0,1.0.0.11.52.42.0.0.0,"
        "1.1.2.10.42.0.0.0.0,1.1.3.0.0.0.0.1.0,1.0.1.8.28.0.0.0.0,1.1.3.0.0.0.1.1.0,1.1.3.0.0.0.1.0.0" },
    // A batch deleted on a handheld whose clock runs behind, which its rule then asks for again
    // when it starts: changed here and given in a sync whose end nothing told, unchanged here with
    // its recipe changed since, or given new in a sync whose last message never came (the other
    // handheld's clock an hour ahead). It came back without a word.
    { 0, 0, 0, {}, 0,
        "1.300.1.-120.0.0;1.1.3.0.0.0.0.0.0,1.1.0.11.15.2.0.0.0,1.1.3.0.0.0.0.0.0,1.0.1.11.15.0.0.0.0,"
        "1.1.3.0.0.0.1.0.0,1.1.2.11.15.0.0.0.0,1.1.3.0.0.0.0.0.0" },
    { 0, 0, 0, {}, 0,
        "1.300.1.-3600.0.0;1.0.0.11.66.2.0.0.0,1.1.3.0.0.0.1.0.0,1.1.3.0.0.0.1.0.0,1.0.0.12.71.2.0.0.0,"
        "1.1.2.11.66.0.0.0.0,1.1.3.0.0.0.0.0.0" },
    { 0, 0, 0, {}, 0,
        "1.300.2.-30.3600.0;1.2.0.10.3.0.0.0.0,1.2.0.11.22.3.0.0.0,1.2.3.0.0.0.1.1.0,1.1.3.0.0.0.0.1.0,"
        "1.1.2.11.22.0.0.0.0,1.1.3.0.0.0.0.0.0" },
    // Changed on both sides, this computer's change kept in a sync whose last message never came,
    // then changed here again: the next sync this computer started gave the handheld that change
    // over the copy it still held without a word. And a recipe deleted here, the deletion sent in
    // a sync whose last message never came, then changed there: kept with its change, whoever
    // started, without a word.
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.0.0.10.9.0.0.0.0,1.1.3.0.0.0.1.0.0,1.1.1.10.9.0.0.0.0,1.0.1.10.9.0.0.0.0,"
        "1.1.3.0.0.0.1.1.0,1.0.1.10.9.0.0.0.0,1.1.3.0.0.0.1.0.0" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.0.0.10.61.0.0.0.0,1.1.3.0.0.0.1.0.0,1.0.2.10.61.0.0.0.0,1.1.3.0.0.0.1.1.0,"
        "1.1.1.10.61.0.0.0.0,1.1.3.0.0.0.1.0.0" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.0.0.10.61.0.0.0.0,1.1.3.0.0.0.1.0.0,1.0.2.10.61.0.0.0.0,1.1.3.0.0.0.1.1.0,"
        "1.1.1.10.61.0.0.0.0,1.1.3.0.0.0.0.0.0" },
    // A recipe changed here and given in a sync whose last message never came, deleted on the
    // handheld, given again in another such sync not knowing whether the first reached it: the
    // next sync, which found it had not, gave it back without a word.
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.14.0.0.0.0,1.0.0.7.27.0.0.0.0,1.1.3.0.0.0.0.0.0,1.0.1.10.14.0.0.0.0,"
        "1.1.3.0.0.0.1.1.0,1.0.1.7.27.0.0.0.0,1.1.2.10.14.0.0.0.0,1.1.3.0.0.0.1.1.0,1.1.3.0.0.0.1.0.0" },
    // A recipe given a picture on each side, the handheld's change dated the very moment of this
    // computer's by its clock 30 s behind: the handheld, starting, kept its own copy and sent
    // neither the copy nor its picture, without a word.
    { 0, 0, 0, {}, 0,
        "1.300.1.-30.0.0;1.1.0.10.24.0.0.0.0,1.1.3.0.0.0.0.0.0,1.0.0.12.34.24.0.0.0,30000.1.0.12.35.24.0.0.0,"
        "1.1.3.0.0.0.0.0.0" },
    // One outcome of the handheld's rule said twice in one exchange, as two: a picture deleted
    // here that the handheld keeps, seen in its merged index and again when it pushes the picture;
    // and a library change taken at the date it was offered, which was its own.
    { 0, 0, 0, {}, 0,
        "18.200.2.-120.0.30;1.0.0.12.5.2.0.0.0,1.0.0.12.63.2.0.0.0,1.2.3.0.0.0.0.0.4,1.1.3.0.0.0.0.0.16,"
        "1.1.2.12.5.0.0.0.0,1.1.3.0.0.0.1.0.34,1.2.2.12.63.0.0.0.0,1.2.3.0.0.0.0.2.32" },
    { 0, 0, 0, {}, 0,
        "141.200.2.30.-120.30;1.2.3.0.0.0.0.0.3,1.1.0.5.31.0.0.0.0,1.1.3.0.0.0.0.0.39,1.1.1.5.31.0.0.0.0,"
        "30000.2.3.0.0.0.0.1.9,1.1.3.0.0.0.0.0.12,1.2.3.0.0.0.0.2.33" },
    // A mash schedule given here, deleted on a handheld whose clock runs behind, given again in a
    // sync this computer started whose last message never came: the next such sync gave it back
    // without a word.
    { 0, 0, 0, {}, 0,
        "158.200.1.-120.0.30;1.0.0.4.28.0.0.0.0,1.1.3.0.0.0.0.0.36,1.0.0.6.53.0.0.0.0,1.1.3.0.0.0.1.0.5,"
        "1.1.2.6.53.0.0.0.0,1.0.1.4.28.0.0.0.0,1.1.3.0.0.0.1.1.7,1.1.3.0.0.0.1.0.15" },
    // A recipe with no picture or batch both devices held, changed on this computer and then, or
    // before, edited or deleted on the handheld, which starts: its rule took this computer's copy
    // over its own edit or deletion, and nothing told this computer that it had held anything else.
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.45.0.0.0.0,1.1.3.0.0.0.1.0.13,1.1.1.10.45.0.0.0.0,1.0.1.10.45.0.0.0.0,"
        "1.1.3.0.0.0.0.0.11" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.45.0.0.0.0,1.1.3.0.0.0.1.0.13,1.1.2.10.45.0.0.0.0,1.0.1.10.45.0.0.0.0,"
        "1.1.3.0.0.0.0.0.11" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.45.0.0.0.0,1.1.3.0.0.0.1.0.13,1.0.1.10.45.0.0.0.0,1.1.2.10.45.0.0.0.0,"
        "1.1.3.0.0.0.0.0.11" },
    // A batch made or changed on the handheld for a recipe deleted here since, the handheld
    // starting: its rule deleted the recipe with the batch, and only the recipe's identity was
    // listed, of which the log said nothing.
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.23.0.0.0.0,1.1.3.0.0.0.0.0.0,1.1.0.11.41.23.0.0.0,1.0.2.10.23.0.0.0.0,"
        "1.1.3.0.0.0.0.0.0" },
    { 0, 0, 0, {}, 0,
        "1.300.1.0.0.0;1.1.0.10.11.0.0.0.0,1.1.0.11.21.11.0.0.0,1.1.3.0.0.0.0.0.0,1.1.1.11.21.0.0.0.0,"
        "1.0.2.10.11.0.0.0.0,1.1.3.0.0.0.0.0.0" },
    // A recipe the handheld changed since the last sync, dated before this computer's unchanged
    // copy by its clock an hour behind, which each device kept; changed here after, the handheld
    // starting: it took this computer's copy over its own without a word. The line of the picture
    // it had added and dropped named its recipe as "()".
    { 0, 0, 0, {}, 0,
        "160.200.1.-3600.-30.30;1.0.0.10.19.0.0.0.0,1.1.3.0.0.0.0.0.11,1.1.0.12.24.19.0.0.0,"
        "1.1.3.0.0.0.0.0.25,1.0.0.12.29.19.0.0.0,1.1.3.0.0.0.0.0.2" },
    // A recipe edited on the handheld and then here, the handheld starting: its rule asks for this
    // computer's copy whether or not it changed its own, and went over its edit without a word,
    // with a picture both held (the copy goes with its own date), and with none but a clock an hour
    // behind (its edit dated before the copy it held).
    { 0, 0, 0, {}, 0,
        "49.200.1.0.120.30;1.1.0.10.10.0.0.0.0,1.1.0.12.46.10.0.0.0,1.1.3.0.0.0.1.0.30,1.1.1.10.10.0.0.0.0,"
        "1.0.1.10.10.0.0.0.0,1.1.3.0.0.0.0.0.40" },
    { 0, 0, 0, {}, 0,
        "27.200.2.-3600.-30.30;1.2.0.10.48.0.0.0.0,1.2.3.0.0.0.1.0.29,1.1.3.0.0.0.0.0.27,1.1.1.10.48.0.0.0.0,"
        "1.0.0.12.59.48.0.0.0,1.1.3.0.0.0.0.0.27" },
    // Kept here against the handheld's deletion, then given back: a recipe changed here since, all
    // clocks right; a picture whose recipe took the handheld's copy, dated an hour ahead. Both went
    // back without a word.
    { 0, 0, 0, {}, 0,
        "38.200.2.0.0.0;1.2.0.10.69.0.0.0.0,1.2.3.0.0.0.1.0.30,1.1.3.0.0.0.1.0.36,1.1.2.10.69.0.0.0.0,"
        "1.1.3.0.0.0.0.0.15,1.0.1.10.69.0.0.0.0,1.1.3.0.0.0.0.0.23" },
    { 0, 0, 0, {}, 0,
        "180.200.2.3600.30.0;1.2.3.0.0.0.1.0.6,1.2.0.12.26.2.0.0.0,1.2.3.0.0.0.1.0.12,1.1.3.0.0.0.1.0.20,"
        "1.1.2.12.26.0.0.0.0,1.1.3.0.0.0.0.0.38,1.1.3.0.0.0.0.0.13" },
    // A picture kept here against the deletion of a handheld whose sync was cut off at its end,
    // given back by the next sync this computer started without a word.
    { 0, 0, 0, {}, 0,
        "308.200.2.0.120.30;1.1.0.10.10.0.0.0.0,1.1.3.0.0.0.1.1.17,1.0.0.12.37.10.0.0.0,1.2.3.0.0.0.1.0.6,"
        "1.2.2.12.37.0.0.0.0,1.2.3.0.0.0.0.1.24,1.2.3.0.0.0.1.0.4" },
    // A library change given to a handheld in a sync it started that was cut off at its end, then
    // edited there, its clock behind the one of the handheld that dated the copy it held before:
    // given again dated after that copy, it went over the edit without a word.
    { 0, 0, 0, {}, 0,
        "369.200.2.3600.30.30;1.1.0.4.15.0.0.0.0,1.1.3.0.0.0.1.0.14,1.2.3.0.0.0.0.0.15,1.1.0.4.27.0.0.0.0,"
        "1.0.1.4.15.0.0.0.0,1.1.3.0.0.0.1.0.35,1.2.3.0.0.0.0.1.22,1.2.1.4.15.0.0.0.0,1.2.3.0.0.0.0.0.33" },
};

// Short days the model found, replayed as they are ("settings;steps", as a report gives them): a
// library item the desktop gave the handheld and the handheld then deleted, the desktop starting
// next after the handheld; an edit on the desktop the handheld's rule takes over its own deletion
// or its own earlier edit, which the log names; an edit on the desktop that a handheld whose clock
// runs an hour ahead did not ask for; and, named in the log, an item deleted on the desktop that a
// handheld whose clock runs behind keeps, and an edit on the desktop against which a handheld
// whose clock runs ahead keeps its own copy; an edit given again, not knowing whether the sync
// that gave it reached the handheld, is not said to be changed on the desktop since; an item kept
// against the handheld's deletion, not knowing whether it reached it, is not given back silently
// at the next sync the handheld starts.
const char *const kFixedDays[] = {
    "2.200.1.0.0.0;1.0.0.0.54.0.0.0.0,1.1.3.0.0.0.1.0.26,1.1.2.0.54.0.0.0.0,1.1.3.0.0.0.0.0.4,"
    "1.1.3.0.0.0.1.0.30",
    "2.200.1.0.0.0;1.1.0.5.32.0.0.0.0,1.1.3.0.0.0.1.0.36,1.0.1.5.32.0.0.0.0,1.1.2.5.32.0.0.0.0,"
    "1.1.3.0.0.0.0.0.23",
    "18.200.1.0.0.0;1.1.0.5.16.0.0.0.0,1.1.3.0.0.0.0.0.4,1.1.1.5.16.0.0.0.0,1.0.1.5.16.0.0.0.0,"
    "1.1.3.0.0.0.0.0.11",
    "12.200.1.3600.30.30;1.0.0.8.12.0.0.0.0,1.1.3.0.0.0.1.0.19,1.1.3.0.0.0.1.1.9,1.0.1.8.12.0.0.0.0,"
    "1.1.3.0.0.0.0.2.26",
    "4.200.1.-120.0.30;1.0.0.7.40.0.0.0.0,1.1.3.0.0.0.1.0.20,1.0.2.7.40.0.0.0.0,1.1.3.0.0.0.0.0.38",
    "26.200.1.3600.30.30;1.1.0.0.20.0.0.0.0,1.1.3.0.0.0.1.1.14,1.0.1.0.20.0.0.0.0,1.1.3.0.0.0.0.0.18",
    "40.200.1.3600.30.30;1.1.0.0.41.0.0.0.0,1.1.3.0.0.0.1.0.6,1.0.1.0.41.0.0.0.0,1.1.3.0.0.0.1.0.39,"
    "1.1.2.0.41.0.0.0.0,1.1.3.0.0.0.1.0.20",
    "6.200.1.-3600.-30.30;1.1.3.0.0.0.0.0.19,1.0.0.4.14.0.0.0.0,1.1.3.0.0.0.1.0.14,1.1.2.4.14.0.0.0.0,"
    "1.1.3.0.0.0.0.0.35,1.1.3.0.0.0.0.0.39",
};

// Shortest sequences the random days found, two handhelds with clocks together and no fault
// unless `settings` says otherwise, each replayed for every kind of library item ("%1"): it shows
// no violation, and every side named in `holders` (0 the desktop, 1 and 2 the handhelds) holds
// `item` at the end.
struct Sequence {
    const char *what;
    const char *steps; // as a report gives them
    int item;
    const char *holders;
    const char *settings = "1.300.2.0.0.0"; // as a report gives them
};
const Sequence kSequences[] = {
    // Changed on one handheld, deleted on the other before that one starts: kept here and named,
    // and named again when the desktop gives it back.
    { "D adds item #43; H1 starts; D starts with H2; H2 edits it; H1 deletes it; H2 starts; H1 starts; "
      "D starts with H1",
        "1.0.0.%1.43.0.0.0.0,1.1.3.0.0.0.0.0.5,1.2.3.0.0.0.1.0.20,1.2.1.%1.43.0.0.0.0,1.1.2.%1.43.0.0.0.0,"
        "1.2.3.0.0.0.0.0.24,1.1.3.0.0.0.0.0.3,1.1.3.0.0.0.1.0.31",
        43, "012" },
    // A library item made on one handheld reaches the other, which then starts every exchange.
    { "H1 adds item #3; H2 starts; H1 starts; H2 starts twice",
        "1.1.0.%1.3.0.0.0.0,1000.2.3.0.0.0.0.0.0,1000.1.3.0.0.0.0.0.0,1000.2.3.0.0.0.0.0.0,"
        "1000.2.3.0.0.0.0.0.0",
        3, "012" },
    // ... and is that handheld's copy when the desktop starts next, then takes its deletion there.
    { "H1 adds item #3; H2 starts; H1 starts; H2 starts; D deletes it; D starts with H2",
        "1.1.0.%1.3.0.0.0.0,1000.2.3.0.0.0.0.0.0,1000.1.3.0.0.0.0.0.0,1000.2.3.0.0.0.0.0.0,"
        "1000.0.2.%1.3.0.0.0.0,1000.2.3.0.0.0.1.0.0",
        0, "" },
    // Changed on both sides, the desktop's change later, the handheld starts: named, and named
    // again when the desktop's change reaches the handheld at the next exchange, whoever starts it.
    { "H2 adds item #21; H2 starts; H2 edits it; D edits it; H2 starts twice",
        "1.2.0.%1.21.0.0.0.0,1.2.3.0.0.0.0.0.26,1.2.1.%1.21.0.0.0.0,1.0.1.%1.21.0.0.0.0,1.2.3.0.0.0.0.0.11,"
        "1.2.3.0.0.0.0.0.0",
        21, "02" },
    // ... also when the desktop started the last exchange with that handheld.
    { "H2 adds item #23; D starts with H2, then with H1; H1 edits it; D edits it; H1 starts twice",
        "1.2.0.%1.23.0.0.0.0,1.2.3.0.0.0.1.0.10,1.1.3.0.0.0.1.0.2,1.1.1.%1.23.0.0.0.0,1.0.1.%1.23.0.0.0.0,"
        "1.1.3.0.0.0.0.0.17,1.1.3.0.0.0.0.0.0",
        23, "01" },
    { "H2 adds item #21; H2 starts; H2 edits it; D edits it; H2 starts; D starts with H2",
        "1.2.0.%1.21.0.0.0.0,1.2.3.0.0.0.0.0.26,1.2.1.%1.21.0.0.0.0,1.0.1.%1.21.0.0.0.0,1.2.3.0.0.0.0.0.11,"
        "1.2.3.0.0.0.1.0.0",
        21, "02" },
    // Made on the desktop, offered to a handheld that lacked it, changed on the other handheld:
    // the change reaches the first when it starts.
    { "H1 starts; D adds item #25; D starts with H2; H2 edits it; H1 starts; D starts with H2; H1 starts",
        "1.1.3.0.0.0.0.0.16,1.0.0.%1.25.0.0.0.0,1.2.3.0.0.0.1.0.10,1.2.1.%1.25.0.0.0.0,1.1.3.0.0.0.0.0.21,"
        "1.2.3.0.0.0.1.0.13,1.1.3.0.0.0.0.0.38",
        0, "" },
    // Changed on both sides, each keeping its own change, then deleted here: the handheld's own
    // change goes with the deletion, whoever starts, and the log said nothing of it.
    { "H1 adds item #21; H1 starts; H1 edits it; D edits it; H1 starts; D deletes it; D starts with H1",
        "1.1.0.%1.21.0.0.0.0,1.1.3.0.0.0.0.0.0,1.1.1.%1.21.0.0.0.0,1.0.1.%1.21.0.0.0.0,1.1.3.0.0.0.0.0.0,"
        "1.0.2.%1.21.0.0.0.0,1.1.3.0.0.0.1.0.0",
        0, "" },
    { "H1 adds item #21; H1 starts; H1 edits it; D edits it; H1 starts; D deletes it; H1 starts",
        "1.1.0.%1.21.0.0.0.0,1.1.3.0.0.0.0.0.0,1.1.1.%1.21.0.0.0.0,1.0.1.%1.21.0.0.0.0,1.1.3.0.0.0.0.0.0,"
        "1.0.2.%1.21.0.0.0.0,1.1.3.0.0.0.0.0.0",
        0, "" },
    // Changed here and given in a sync whose last message the handheld never received, then
    // changed there: the handheld's change is kept, whoever starts, and the log said nothing of
    // the change made here that it may replace; with a second item that tells the sync did not
    // reach it, both changed the first.
    { "H1 adds item #47; H1 starts; D edits it; D starts with H1, its last message lost; H1 edits it; "
      "H1 starts",
        "1.1.0.%1.47.0.0.0.0,1.1.3.0.0.0.0.0.0,1.0.1.%1.47.0.0.0.0,1.1.3.0.0.0.1.1.5,1.1.1.%1.47.0.0.0.0,"
        "1.1.3.0.0.0.0.0.0",
        47, "01" },
    { "H1 adds item #47; H1 starts; D edits it; D starts with H1, its last message lost; H1 edits it; "
      "D starts with H1",
        "1.1.0.%1.47.0.0.0.0,1.1.3.0.0.0.0.0.0,1.0.1.%1.47.0.0.0.0,1.1.3.0.0.0.1.1.5,1.1.1.%1.47.0.0.0.0,"
        "1.1.3.0.0.0.1.0.0",
        47, "01" },
    { "H1 adds items #47 and #48; H1 starts; D edits both; D starts with H1, its last message lost; H1 "
      "edits #47; D starts with H1",
        "1.1.0.%1.47.0.0.0.0,1.1.0.%1.48.0.0.0.0,1.1.3.0.0.0.0.0.0,1.0.1.%1.47.0.0.0.0,1.0.1.%1.48.0.0.0.0,"
        "1.1.3.0.0.0.1.1.5,1.1.1.%1.47.0.0.0.0,1.1.3.0.0.0.1.0.0",
        47, "01" },
    // Changed on both sides, the change made here kept in a sync whose last message the handheld
    // never received: given again at the next, which said nothing of the handheld's change.
    { "D adds item #19; H1 starts; H1 edits it; D edits it; D starts with H1, its last message lost; D "
      "starts with H1",
        "1.0.0.%1.19.0.0.0.0,1.1.3.0.0.0.0.0.0,1.1.1.%1.19.0.0.0.0,1.0.1.%1.19.0.0.0.0,1.1.3.0.0.0.1.1.38,"
        "1.1.3.0.0.0.1.0.0",
        19, "01" },
    // Deleted here, the deletion sent in a sync whose last message the handheld never received,
    // then changed there: the change is kept whoever starts, and the log said nothing of the
    // deletion it undoes.
    { "D adds item #6; D starts with H1; D deletes it; D starts with H1, its last message lost; H1 edits "
      "it; D starts with H1",
        "1.0.0.%1.6.0.0.0.0,1.1.3.0.0.0.1.0.0,1.0.2.%1.6.0.0.0.0,1.1.3.0.0.0.1.1.16,1.1.1.%1.6.0.0.0.0,"
        "1.1.3.0.0.0.1.0.0",
        6, "01" },
    { "D adds item #6; D starts with H1; D deletes it; D starts with H1, its last message lost; H1 edits "
      "it; H1 starts",
        "1.0.0.%1.6.0.0.0.0,1.1.3.0.0.0.1.0.0,1.0.2.%1.6.0.0.0.0,1.1.3.0.0.0.1.1.16,1.1.1.%1.6.0.0.0.0,"
        "1.1.3.0.0.0.0.0.0",
        6, "01" },
    // Made here and given to a handheld whose clock runs behind, deleted there, then changed here:
    // the handheld's rule takes the change, offered dated a moment after the copy it held, for one
    // made after its last sync, and its deletion is undone without a word when it starts.
    { "D adds item #35; H1 starts; H1 deletes it; D edits it; H1 starts (its clock 30 s behind)",
        "1.0.0.%1.35.0.0.0.0,1.1.3.0.0.0.0.0.0,1.1.2.%1.35.0.0.0.0,1.0.1.%1.35.0.0.0.0,1.1.3.0.0.0.0.0.0", 35,
        "01", "1.300.1.-30.0.0" },
    { "D adds item #35; H1 starts; H1 deletes it; D edits it; H1 starts (its clock an hour behind)",
        "1.0.0.%1.35.0.0.0.0,1.1.3.0.0.0.0.0.0,1.1.2.%1.35.0.0.0.0,1.0.1.%1.35.0.0.0.0,1.1.3.0.0.0.0.0.0", 35,
        "01", "1.300.1.-3600.0.0" },
    // Edited on one handheld, deleted on the other and here, and back here from the first: the
    // second, its clock behind, takes this computer's copy back at the next sync it starts.
    { "D adds item #25; H1 starts; H2 starts; H1 edits it; H2 deletes it; D deletes it; D starts with "
      "H2; H1 starts; H2 starts (its clock 30 s behind)",
        "1.0.0.%1.25.0.0.0.0,1.1.3.0.0.0.0.0.0,1.2.3.0.0.0.0.0.0,1.1.1.%1.25.0.0.0.0,1.2.2.%1.25.0.0.0.0,"
        "1.0.2.%1.25.0.0.0.0,1.2.3.0.0.0.1.0.0,1.1.3.0.0.0.0.0.0,1.2.3.0.0.0.0.0.0",
        25, "012", "1.300.2.0.-30.0" },
    // Taken from a handheld, deleted here, and the deletion sent in a sync whose last message the
    // handheld never received: the next sync the desktop starts sends it again.
    { "H1 adds item #18; D starts with H1; D deletes it; D starts with H1, its last message lost; D "
      "starts with H1",
        "1.1.0.%1.18.0.0.0.0,1.1.3.0.0.0.1.0.14,1.0.2.%1.18.0.0.0.0,1.1.3.0.0.0.1.1.27,1.1.3.0.0.0.1.0.31", 0,
        "" },
    // Made on either side, kept here from a sync the handheld started whose last message never
    // came, then deleted on the handheld: the next sync the desktop starts deletes it here too.
    { "H1 adds item #14; H1 starts, its last message lost; H1 deletes it; D starts with H1",
        "1.1.0.%1.14.0.0.0.0,1.1.3.0.0.0.0.1.37,1.1.2.%1.14.0.0.0.0,1.1.3.0.0.0.1.0.14", 0, "" },
    { "D adds item #14; H1 starts, its last message lost; H1 deletes it; D starts with H1",
        "1.0.0.%1.14.0.0.0.0,1.1.3.0.0.0.0.1.37,1.1.2.%1.14.0.0.0.0,1.1.3.0.0.0.1.0.14", 0, "" },
    // Changed here and given in a sync the desktop started whose last message never came, then
    // edited on the handheld: the handheld's edit stands, and the log says it replaced this
    // computer's change, whoever starts next.
    { "H1 adds item #47; H1 starts; D edits it; D starts with H1, its last message lost; H1 edits it; "
      "H1 starts",
        "1.1.0.%1.47.0.0.0.0,1.1.3.0.0.0.0.0.20,1.0.1.%1.47.0.0.0.0,1.1.3.0.0.0.1.1.5,1.1.1.%1.47.0.0.0.0,"
        "1.1.3.0.0.0.0.0.34",
        47, "01" },
    { "H1 adds item #47; H1 starts; D edits it; D starts with H1, its last message lost; H1 edits it; "
      "D starts with H1",
        "1.1.0.%1.47.0.0.0.0,1.1.3.0.0.0.0.0.20,1.0.1.%1.47.0.0.0.0,1.1.3.0.0.0.1.1.5,1.1.1.%1.47.0.0.0.0,"
        "1.1.3.0.0.0.1.0.34",
        47, "01" },
    // Taken from the first handheld, its clock an hour ahead, and given to the second in a sync
    // that handheld started whose last message never came, then edited there: the desktop offered
    // its copy with its own date, the hour ahead, and the second handheld's rule took it over its
    // own later edit without a word.
    { "H2 adds item #7; D starts with H2; H1 starts; H1 adds item #20; H1 edits #7; H1 starts; H2 "
      "starts, its last message lost; H2 edits #7; H2 starts (H1's clock an hour ahead)",
        "1.2.0.%1.7.0.0.0.0,1.2.3.0.0.0.1.0.0,1.1.3.0.0.0.0.0.0,1.1.0.%1.20.0.0.0.0,1.1.1.%1.7.0.0.0.0,"
        "1.1.3.0.0.0.0.0.0,1.2.3.0.0.0.0.1.0,1.2.1.%1.7.0.0.0.0,1.2.3.0.0.0.0.0.0",
        7, "012", "1.300.2.3600.30.0" },
    // Deleted on the handheld and changed here, kept on both in a sync the desktop started whose
    // last message never came: the next sync the desktop started gave it back without a word.
    { "H1 adds fermentable #9 and item #37; H1 starts; D edits #37; H1 deletes #37; D deletes #9; D "
      "starts with H1, its last message lost; D starts with H1",
        "1.1.0.0.9.0.0.0.0,1.1.0.%1.37.0.0.0.0,1.1.3.0.0.0.0.0.0,1.0.1.%1.37.0.0.0.0,1.1.2.%1.37.0.0.0.0,"
        "1.0.2.0.9.0.0.0.0,1.1.3.0.0.0.1.1.0,1.1.3.0.0.0.1.0.0",
        37, "01", "1.300.1.0.0.0" },
    // Taken by a handheld that had finished no sync from this computer's offer of its unchanged
    // copy, dated the distant past: the next sync this computer started took that copy for a
    // change made there and kept it here so dated, and a later sync with the other handheld,
    // seeing that copy, took its own sync for one that never arrived and refused its deletion of
    // another item as changed here.
    { "H1 adds item #26; D starts with H1, its last message lost; D starts with H2; H1 starts; H1 edits "
      "#26; D starts with H1, its last message lost; D starts with H2; H2 deletes #26; H2 starts",
        "1.1.0.%1.26.0.0.0.0,1.1.3.0.0.0.1.1.0,1.2.3.0.0.0.1.0.0,1.1.3.0.0.0.0.0.0,1.1.1.%1.26.0.0.0.0,"
        "1.1.3.0.0.0.1.1.0,1.2.3.0.0.0.1.0.0,1.2.2.%1.26.0.0.0.0,1.2.3.0.0.0.0.0.0",
        0, "" },
    // Made on a handheld that has finished no sync, the sync the desktop started to take it lost its
    // last message, then deleted there: the handheld's rule, which deletes nothing in what it counts
    // as its first sync, took it back from the desktop's offer without a word when it started.
    { "H1 adds item #14; D starts with H1, its last message lost; H1 deletes it; H1 starts",
        "1.1.0.%1.14.0.0.0.0,1.1.3.0.0.0.1.1.0,1.1.2.%1.14.0.0.0.0,1.1.3.0.0.0.0.0.0", 14, "01" },
    // Changed here and given in a sync the desktop started, then edited on a handheld whose clock
    // runs an hour behind, which starts next: the desktop offered its change with its own date, not
    // knowing whether that sync had reached the handheld, and the handheld's rule took it over its
    // own later edit without a word.
    { "H2 adds item #14; D starts with H2; D edits it; D adds fermentable #31; D starts with H2; H2 edits "
      "#14; H2 starts (its clock an hour behind)",
        "1.2.0.%1.14.0.0.0.0,1.2.3.0.0.0.1.0.0,1.0.1.%1.14.0.0.0.0,1.0.0.0.31.0.0.0.0,1.2.3.0.0.0.1.0.0,"
        "1.2.1.%1.14.0.0.0.0,1.2.3.0.0.0.0.0.0",
        14, "02", "1.300.2.0.-3600.0" },
    { "D adds item #36; D starts with H1; D adds fermentable #37; D edits #36; D starts with H1; H1 edits "
      "#36; H1 starts (its clock an hour behind)",
        "1.0.0.%1.36.0.0.0.0,1.1.3.0.0.0.1.0.0,1.0.0.0.37.0.0.0.0,1.0.1.%1.36.0.0.0.0,1.1.3.0.0.0.1.0.0,"
        "1.1.1.%1.36.0.0.0.0,1.1.3.0.0.0.0.0.0",
        36, "01", "1.300.1.-3600.0.0" },
    // A library item given in a sync the handheld started whose last message never came (the
    // handheld's clock ahead), deleted there, and given again in a sync this computer started
    // whose last message never came either: the next sync gave it back once more without a word.
    { "H1 starts; D adds item #15; H1 adds hop #16; H1 starts, its last message lost; D deletes #16; H1 "
      "deletes #15; D starts with H1, its last message lost; D starts with H1",
        "1.1.3.0.0.0.0.0.0,1.0.0.%1.15.0.0.0.0,300000.1.0.1.16.0.0.0.0,1.1.3.0.0.0.0.1.0,1.0.2.1.16.0.0.0.0,"
        "1.1.2.%1.15.0.0.0.0,1.1.3.0.0.0.1.1.0,1.1.3.0.0.0.1.0.0",
        15, "", "1.300.1.120.0.0" },
};

// The sanitizer build runs each day's first half (the same steps: a day is drawn step by step).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kStepsDivisor = 2;
#else
constexpr int kStepsDivisor = 1;
#endif

QString variable(const char *name)
{
    return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
}

std::vector<int> numbers(const QString &text)
{
    std::vector<int> values;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype dash = part.indexOf(QLatin1Char('-'), 1);
        if (dash > 0) {
            for (int n = part.left(dash).toInt(); n <= part.mid(dash + 1).toInt(); ++n)
                values.push_back(n);
        } else {
            values.push_back(part.toInt());
        }
    }
    return values;
}

} // namespace

class SyncModelTest : public SyncModelRun
{
protected:
    // Runs the settings, reports each kind of violation once (its first example shrunk) and
    // answers how many violations there were.
    int runAndReport(
        const Settings &settings, std::map<QString, int> &kinds, int shrinkMs, int *items = nullptr)
    {
        std::vector<Step> steps;
        const std::vector<Violation> found = run(settings, steps, true);
        // The items judged wrong at least once (a difference left unnamed counts at every exchange).
        std::set<QString> wrong;
        for (const Violation &violation : found)
            wrong.insert(violation.detail.section(QLatin1Char(':'), 0, 0));
        if (items)
            *items += int(wrong.size());
        for (const Violation &violation : found) {
            if (kinds[violation.kind]++ > 0)
                continue;
            const RunFigures played = figures; // shrinking's runs are not the run's
            std::vector<Step> shortest(steps.begin(), steps.begin() + violation.step + 1);
            if (shrinkMs > 0)
                shortest = shrink(settings, shortest, violation.kind, shrinkMs);
            // The detail of the shortest sequence.
            Violation shown = violation;
            std::vector<Step> replayed = shortest;
            for (const Violation &again : run(settings, replayed, false, violation.kind))
                if (again.kind == violation.kind)
                    shown = again;
            figures = played;
            std::cout << report(settings, shortest, shown).toStdString() << std::endl;
        }
        return int(found.size());
    }

    // Plays one day as a report gives it ("settings;steps"), each violation a failure; settings
    // alone play the seed's own steps.
    void replayDay(const QString &code)
    {
        const std::optional<Settings> settings = Settings::fromCode(code.section(QLatin1Char(';'), 0, 0));
        std::optional<std::vector<Step>> steps = stepsFromCode(code.section(QLatin1Char(';'), 1));
        ASSERT_TRUE(settings && steps) << "the day does not read: " << code.toStdString();
        const bool generate = steps->empty();
        for (const Violation &violation : run(*settings, *steps, generate))
            ADD_FAILURE() << report(*settings, *steps, violation).toStdString();
    }
};

TEST_F(SyncModelTest, TheBrewersExpectationsHoldAtRandom)
{
    const QString replay = variable("ZYMORA_SYNC_MODEL_REPLAY");
    if (!replay.isEmpty()) {
        replayDay(replay);
        return;
    }
    const QString seeds = variable("ZYMORA_SYNC_MODEL_SEEDS");
    std::map<QString, int> kinds;
    if (seeds.isEmpty()) {
        for (const Row &row : kRows) {
            if (row.replay) {
                const QString code = QString::fromLatin1(row.replay);
                const std::optional<Settings> settings
                    = Settings::fromCode(code.section(QLatin1Char(';'), 0, 0));
                std::optional<std::vector<Step>> steps = stepsFromCode(code.section(QLatin1Char(';'), 1));
                ASSERT_TRUE(settings && steps) << row.replay;
                SCOPED_TRACE(row.replay);
                for (const Violation &violation : run(*settings, *steps, false))
                    ADD_FAILURE() << report(*settings, *steps, violation).toStdString();
                continue;
            }
            Settings settings;
            settings.seed = row.seed;
            settings.steps = row.steps / kStepsDivisor;
            settings.handhelds = row.handhelds;
            settings.clockAhead[0] = row.clockAhead[0];
            settings.clockAhead[1] = row.clockAhead[1];
            settings.faults = row.faults;
            SCOPED_TRACE(settings.text().toStdString());
            EXPECT_EQ(runAndReport(settings, kinds, 0), 0);
        }
        for (const char *day : kFixedDays)
            replayDay(QString::fromLatin1(day));
        return;
    }
    // On demand: every seed with each number of handhelds, the clocks taken in turn.
    const QString steps = variable("ZYMORA_SYNC_MODEL_STEPS");
    const QString handhelds = variable("ZYMORA_SYNC_MODEL_HANDHELDS");
    const QString clocks = variable("ZYMORA_SYNC_MODEL_CLOCKS");
    const QString faults = variable("ZYMORA_SYNC_MODEL_FAULTS");
    const QString shrinkSeconds = variable("ZYMORA_SYNC_MODEL_SHRINK");
    const std::vector<int> clockList = numbers(clocks.isEmpty() ? "0,30,-30,120,-120,3600,-3600" : clocks);
    std::map<int, int> violationsByHandhelds;
    std::map<int, int> runsByHandhelds;
    std::map<int, int> cleanByHandhelds;
    std::map<int, int> itemsByHandhelds;
    for (const int seed : numbers(seeds)) {
        for (const int count : numbers(handhelds.isEmpty() ? "1,2" : handhelds)) {
            Settings settings;
            settings.seed = unsigned(seed);
            settings.steps = steps.isEmpty() ? 200 : steps.toInt();
            settings.handhelds = std::clamp(count, 1, 2);
            settings.clockAhead[0] = clockList[size_t(seed) % clockList.size()];
            settings.clockAhead[1] = clockList[size_t(seed + 3) % clockList.size()];
            settings.faults = faults.isEmpty() ? 0.3 : faults.toDouble();
            settings.oneIdentity = variable("ZYMORA_SYNC_MODEL_IDENTITY") == QLatin1String("1");
            const int found
                = runAndReport(settings, kinds, (shrinkSeconds.isEmpty() ? 60 : shrinkSeconds.toInt()) * 1000,
                    &itemsByHandhelds[settings.handhelds]);
            violationsByHandhelds[settings.handhelds] += found;
            cleanByHandhelds[settings.handhelds] += found == 0 ? 1 : 0;
            ++runsByHandhelds[settings.handhelds];
        }
    }
    int total = 0;
    for (const auto &[kind, count] : kinds) {
        std::cout << "CLASS " << count << "\t" << kind.toStdString() << std::endl;
        total += count;
    }
    for (const auto &[count, runs] : runsByHandhelds)
        std::cout << "FIGURES handhelds " << count << ": " << runs << " runs, "
                  << violationsByHandhelds[count] << " violations, " << cleanByHandhelds[count]
                  << " clean runs, " << itemsByHandhelds[count] << " items" << std::endl;
    std::cout << "FIGURES total: " << figures.runs << " runs, " << figures.steps << " steps, "
              << figures.exchanges << " exchanges, " << figures.judged << " judged; " << total
              << " violations in " << kinds.size() << " kinds" << std::endl;
    EXPECT_EQ(total, 0);
}

TEST_F(SyncModelTest, TheShortestSequencesFoundHold)
{
    for (const Sequence &sequence : kSequences) {
        const std::optional<Settings> settings = Settings::fromCode(QString::fromLatin1(sequence.settings));
        ASSERT_TRUE(settings) << sequence.settings;
        for (int kind = 0; kind < BRWSyncDataStore::kLibraryCount; ++kind) {
            SCOPED_TRACE(std::string(sequence.what) + ", library " + std::to_string(kind));
            std::optional<std::vector<Step>> steps
                = stepsFromCode(QString::fromLatin1(sequence.steps).arg(kind));
            ASSERT_TRUE(steps);
            for (const Violation &violation : run(*settings, *steps, false))
                ADD_FAILURE() << report(*settings, *steps, violation).toStdString();
            for (const char *side = sequence.holders; *side; ++side)
                EXPECT_TRUE(holdsAfterRun(*side - '0', sequence.item)) << "side " << *side;
        }
    }
}
