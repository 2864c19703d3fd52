// A counter where gold waits to be carried on; its stock is kept under its own store key.
#pragma once

#include <string>

#include "core/ExactGold.h"
#include "core/GoldAmount.h"
#include "platform/Behaviour.h"

// What the store holds of it. The stored stock is the stock plus the gold on its way that
// belongs to this counter: for a floor's counter the loads its cooks carry to it, for the
// elevator's the load on board and the loads the delivery men took from it. That is exactly
// what an orderly end of the tower puts back into the counter, so:
//  - at every commit, the stored wallet and stored stocks add up to all the gold the tower
//    holds, loads included: a kill at any moment restarts with what the last commit held;
//  - an orderly end, which puts the loads into the counters, leaves every stored figure as it
//    was, so nothing is counted twice.
// The workers report each change of their loads here, in the same step as the payment that
// moves the gold, and every report rewrites the key: whenever a commit comes, the figure is
// current. The GoldAmount key holds the figure rounded to a GoldAmount, as every build reads it; the exact
// figure is kept beside it (ExactGold), so a restart finds the stock to the last bit.
class Deposit : public pt::Behaviour {
    PT_BEHAVIOUR(Deposit)
    bool isNotADeposit = false;  // placed with a fixed number of its own (the elevator's counter)
    int32_t ID = 0;              // that fixed number

    int32_t Id() const { return id_; }
    void SetId(int32_t id) { id_ = id; }
    GoldAmount CurrentGold() const { return currentGold_; }
    void SetCurrentGold(GoldAmount gold);  // memory only

    void DepositGold(GoldAmount amount);
    void TakeGold(GoldAmount amount);
    void ResetGold(GoldAmount amount);

    // The gold on its way, as the workers report it.
    // A cook finished a load for this counter.
    void AddToTransit(GoldAmount load);
    // A man took `amount` from the stock: it is on its way, still counted here.
    void TakeIntoTransit(GoldAmount amount);
    // A load on its way arrives in the stock (a cook's hand-over; a man's load put back).
    void DepositFromTransit(GoldAmount load);
    // A man paid his load into the wallet: it is no longer this counter's.
    void RemoveFromTransit(GoldAmount load);
    // The elevator's whole load, bound for this counter; and its unloading into the stock.
    void SetOnBoard(GoldAmount load);
    void UnloadOnBoard(GoldAmount load);
    // The stock as stored: the stock and everything on its way (see the class comment).
    GoldAmount StoredStock() const;

    void FirstFrame() override;
    void Reflect(pt::Fields& f) override;
    const std::string& Key() const;

private:
    void Store();
    void Carrying(GoldAmount load, int change);
    const ExactGold& Keys() const;
    int32_t id_ = 0;
    // The keys as last made, and for which number: a grown tower writes them at every load moved.
    mutable ExactGold keys_;
    mutable int32_t keyId_ = 0;
    mutable bool keyMade_ = false;
    GoldAmount currentGold_ = 0;
    GoldAmount onBoard_ = 0;
    // The loads of the workers who carry one (a cook's or a man's). Set to exactly 0 whenever
    // none does, so a rounding that a long sum of large amounts may leave cannot outlive them.
    GoldAmount carried_ = 0;
    int carriers_ = 0;
};
