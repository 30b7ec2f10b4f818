# The Lucide files the icon factory draws from, by the names of its kind table.
# The build fails when one of them is missing from the installed icon set.
set(VORPIX_LUCIDE_ICONS
  square circle arrow-up-right slash pencil type droplet list-ordered highlighter
  stamp undo-2 redo-2 copy save pin sparkles scan-line languages x check circle-dot
  sliders-horizontal keyboard camera upload shield info eye eye-off chevron-down plug
  key folder settings home images video workflow monitor triangle-alert play pause
  arrow-up trash-2 move circle-help file-text crop layers timer external-link
  rotate-cw star download arrow-right circle-check-big bot zap palette clock hand
  chevron-left chevron-right rotate-ccw shrink expand tag zoom-in flip-horizontal-2
  flip-vertical-2 blend printer maximize)

# Icons that later releases of the set renamed: "our name=file name". An alias is
# used only when the file under our own name is absent, so pinning another release
# needs no change in code.
set(VORPIX_LUCIDE_ALIASES
  home=house
  circle-help=circle-question-mark)
