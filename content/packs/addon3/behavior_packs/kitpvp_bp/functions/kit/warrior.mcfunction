clear @s
replaceitem entity @s slot.armor.head 0 iron_helmet
replaceitem entity @s slot.armor.chest 0 iron_chestplate
replaceitem entity @s slot.armor.legs 0 iron_leggings
replaceitem entity @s slot.armor.feet 0 iron_boots
give @s iron_sword 1
give @s cooked_beef 8
tellraw @s {"rawtext":[{"translate":"kitpvp.kit.warrior"}]}
