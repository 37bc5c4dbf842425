# Run as the player whose health ran out.
tag @s add revive_down
effect @s instant_health 1 1 true
effect @s resistance 30 4 true
playsound random.hurt @a ~ ~ ~
