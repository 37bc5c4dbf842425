# Downed players crawl and cannot fight until a team mate reaches them.
effect @a[tag=revive_down] slowness 1 4 true
effect @a[tag=revive_down] weakness 1 255 true
titleraw @a[tag=revive_down] actionbar {"rawtext":[{"translate":"revive.downed"}]}
execute as @a[tag=revive_down] at @s if entity @a[tag=!revive_down,r=1.5] run function revive/up
