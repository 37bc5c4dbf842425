clear @s
replaceitem entity @s slot.armor.head 0 leather_helmet
replaceitem entity @s slot.armor.chest 0 chainmail_chestplate
replaceitem entity @s slot.armor.feet 0 leather_boots
give @s bow 1
give @s arrow 32
give @s stone_sword 1
tellraw @s {"rawtext":[{"translate":"kitpvp.kit.archer"}]}
