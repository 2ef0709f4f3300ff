-- battle: the script of the sample's dungeon battle. The battle runs its labels as events: "kill"
-- when an enemy falls, "seize" when one is captured. Just before the label starts, "BtlParam" holds
-- the fallen kind's btUnit id and "BtlResult" the outcome (kill: 1 for a changed, mutant enemy;
-- seize: 1 for a capture that took).
scenario("battle", {
  kill = function()
    print(("battle: kill %d result %d"):format(GetVar("BtlParam"), GetVar("BtlResult")))
  end,

  seize = function()
    print(("battle: seize %d result %d"):format(GetVar("BtlParam"), GetVar("BtlResult")))
  end,
})
