# A new round: everyone back to the spawn ring with full health.
kill @e[type=item]
tp @a 0 5 0
effect @a instant_health 1 10 true
effect @a saturation 1 10 true
title @a title {"rawtext":[{"translate":"kitpvp.round"}]}
