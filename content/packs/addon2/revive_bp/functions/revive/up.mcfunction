tag @s remove revive_down
effect @s clear
effect @s regeneration 5 1 true
playsound random.levelup @a ~ ~ ~
titleraw @s actionbar {"rawtext":[{"translate":"revive.revived"}]}
