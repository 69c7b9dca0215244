# What the end-to-end scenarios share: the opening as a child plays it on a
# first start, and reading a value out of a run's dumps.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Scenario steps from the title to the animal choice: the film started and closed.
OPENING_TO_CHOICE='{"wait": 3000}, {"click": "pomvale.mainCont.screenBase.firstScreen"}, {"wait": 12000},
  {"click": "pomvale.mainCont.screenBase.firstScreen.startBott"}, {"wait": 600},
  {"click": "pomvale.mainCont.screenBase.videoScreen.playBotton"}, {"wait": 500},
  {"click": [200, 200]}, {"wait": 2500}'
# ... on a first start: the hippo chosen, the nickname "Léa" typed, then the map.
OPENING_TO_MAP="$OPENING_TO_CHOICE,
  {\"click\": \"pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1\"}, {\"wait\": 300},
  {\"click\": \"pomvale.mainCont.screenBase.chooseAnimalScreen.nickNamePan.nickNameEditor.txt\"},
  {\"type\": \"Léa\"}, {\"key\": \"Enter\"}, {\"wait\": 1500},
  {\"click\": \"pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1\"}, {\"wait\": 3000}"
# ... for a returning child, whose save has the nickname: the hippo, then the map.
RETURN_TO_MAP="$OPENING_TO_CHOICE,
  {\"click\": \"pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1\"}, {\"wait\": 3000}"
# ... and on into the hippo's care scene, the first day's greeting closed.
OPENING_TO_CARE="$OPENING_TO_MAP,
  {\"click\": \"pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott\"}, {\"wait\": 700},
  {\"click\": \"pomvale.mainCont.infoPan.mc.bott\"}, {\"wait\": 5000}"

# common_field OUT LABEL EXPR: EXPR (Python, on the dump `d`) of the dump LABEL in the file OUT.
common_field() {
  python3 -c 'import json,sys
for line in open(sys.argv[1]):
    d = json.loads(line)
    if d.get("dump") == sys.argv[2]: print(eval(sys.argv[3])); break' "$@"
}
