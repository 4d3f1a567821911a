#pragma once

#include <vector>

#include "foundation/game_types.h"

namespace carlot::gameplay {

struct RunData;          // gameplay_data.h
struct RunAssetData;     // the run asset record (run_base_so.h)
struct UpgradablePref;   // game_pref.h
struct HandlerPrefData;  // game_pref.h
struct TaskPref;         // game_pref.h

/* Read side of the current run's progress record. The run and the task manager read progress
   only through this; `GameplayManager` implements it. Valid only while a run is loaded. */
class IPrefDataGetter {
public:
    virtual ~IPrefDataGetter() = default;

    /* The design data of the current run (its station list is loaded); nullptr when the stored
       run id names no run. */
    virtual RunData* GetCurrentRunData() = 0;
    /* The asset record of the current run; nullptr when the asset table has none. */
    virtual const RunAssetData* GetCurrentRunAssetData() const = 0;
    /* Number of request receivers (middlemen) to create at run start. */
    virtual int GetMiddlemanCount() const = 0;
    /* How many clients may be in the lot at once. */
    virtual int GetClientCapacity() const = 0;
    /* The live slot-count list of the record (not a copy). */
    virtual std::vector<HandlerPrefData>& GetHandlerPref() = 0;
    /* The first level entry of that station; nullptr when the record has none. */
    virtual const UpgradablePref* GetUpgradablePref(RequestType type) const = 0;
    /* Stored station-worker count of that station type; 0 when there is no entry. */
    virtual int GetWorkerCount(RequestType type) const = 0;
};

/* Write side of the current run's progress record. Every setter saves the whole record. */
class IPrefDataSetter {
public:
    virtual ~IPrefDataSetter() = default;

    /* The station's current level becomes `level`; the level of that upgrade kind is noted. */
    virtual void SetUpgradablePref(RequestType requestType, UpgradeType upgradeType, int level) = 0;
    /* SetUpgradablePref for each of `upgradeTypes` in turn; the record may be saved once, after
       the last. */
    virtual void SetUpgradablePrefs(RequestType requestType,
                                    const std::vector<UpgradeType>& upgradeTypes, int level) {
        for (UpgradeType upgradeType : upgradeTypes) {
            SetUpgradablePref(requestType, upgradeType, level);
        }
    }
    virtual void SetMiddlemanCount(int count) = 0;
    /* Slot count of the first entry of that station type. */
    virtual void SetHandlerPref(RequestType type, int count) = 0;
    /* Replaces the completed-task list. */
    virtual void SetTaskPref(const TaskPref& taskPref) = 0;
    /* Station-worker count of that type; nothing happens when the type has no entry. */
    virtual void SetWorkerCount(int count, RequestType type) = 0;
    virtual void SetClientCapacity(int number) = 0;
};

}  // namespace carlot::gameplay
