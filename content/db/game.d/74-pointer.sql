-- The pointer over the hall's desk: its zoom spot leads into a close-up, so the pointer
-- there is the magnifier with the plus ("zoom_in" of export:ui/cursors.xml).
BEGIN TRANSACTION;

ALTER TABLE _Instance_ZoomSpot ADD COLUMN "ZoomSpotBehaviour" TEXT;
UPDATE _Instance_ZoomSpot SET ZoomSpotBehaviour = 'Zoom_In' WHERE Name = 'hall_desk_zoom';
-- While the close-up is open, the spot that closes it shows the magnifier with the minus.
UPDATE _Instance_ZoomSpot SET ZoomSpotBehaviour = 'Zoom_Out' WHERE Name = 'hall_closeup_out';

COMMIT;
