# A vault room where the player stands, its chest filled from the dungeon loot.
structure load dungeon:vault_room ~-2 ~-1 ~-2
loot insert ~ ~ ~ loot "chests/dungeon_vault"
